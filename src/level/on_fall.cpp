#include "level/on_fall.h"

#include "level/loss_reason.h"
#include "level/play_ui.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace hg {

void OnFall::Start() {
    playui = Engine::Current().FindObjectOfType<PlayUI>();
}

// Once the game-over notice is up, later touches start nothing.
void OnFall::OnCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Terrain")) return;
    if (!playui || playui->OverPanel->activeSelf()) return;
    TellLossReason(*playui, loss::kCargoFell);
    playui->StartCoroutine("OnGameOverCo", playui->OnGameOverCo(2.0f));
}

}  // namespace hg
