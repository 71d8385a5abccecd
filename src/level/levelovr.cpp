/*
 * Reacts only when a contact begins; a collision without an object is passed over.
 */
#include "level/levelovr.h"

#include "platform/core/script_api.h"
#include "platform/physics/physics.h"

namespace hg {

void levelovr::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Part")) Debug::Log("hjjhjhjhjhjhjj");
}

}  // namespace hg
