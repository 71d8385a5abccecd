/*
 * Shows at most one hint card at a time and remembers which hints are done. Each LateUpdate reads
 * the stored count, skips a hint that does not apply, and shows the next one only when it is due.
 * The choice is held in showing_, which Dismiss turns into the new stored count. The component
 * sits on its own object beside the context, so hiding the card does not deactivate it.
 */
#include "level/aids/learning_hints.h"

#include <algorithm>

#include "level/aids/aid_context.h"
#include "platform/core/engine.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"

namespace hg {

std::string_view HintText(int index) {
    switch (index) {
        case 0:
            return "Watch the band on the ground: it shows where your rear will go";
        case 1:
            return "Reversing a trailer: steer the other way to where its back should go";
        case 2:
            return "Hold still in the bay until the meter is full";
        default:
            return "";
    }
}

bool LearningHints::Due(int index) const {
    switch (index) {
        case 0:
            return true;
        case 1:
            return hitchedAt_ >= 0 && Engine::Current().gameTime() >= hitchedAt_ + kHintAfterHitch;
        case 2:
            return ParkingMeter && ParkingMeter->activeInHierarchy();
        default:
            return false;
    }
}

// The hint about the band is passed over while the player has the band turned off.
bool LearningHints::Applies(int index) const {
    const AidContext* context = Context.get();
    return index != 0 || (context && context->On(Aid::TrailerPath));
}

void LearningHints::LateUpdate() {
    AidContext* context = Context.get();
    GameObject* card = Card.get();
    if (!context || !card) return;
    // Keeps the time of the first hitch only: unhitching later does not restart the wait. It comes
    // before the test for hints being on, so the time is noted even while they are off.
    if (hitchedAt_ < 0 && context->hitchedTrailer()) hitchedAt_ = Engine::Current().gameTime();
    int next = std::max(0, Prefs::GetInt(kHintsDoneKey));
    while (next < kHintCount && !Applies(next)) ++next;
    // Hints keep their order: with a stored count of 1 and no trailer hitched yet, hint 2 stays
    // hidden even in the bay.
    const bool offered = context->level == kHintLevel && context->On(Aid::Hints) && next < kHintCount;
    showing_ = offered && Due(next) ? next : -1;
    if (card->activeSelf() != (showing_ >= 0)) card->SetActive(showing_ >= 0);
    if (Text* t = Words.get(); t && showing_ >= 0) t->text = std::string(HintText(showing_));
}

void LearningHints::Dismiss() {
    if (showing_ < 0) return;
    // Stores the index plus one, so dismissing hint 1 after hint 0 was passed over writes 2 and
    // hint 0 counts as done too.
    Prefs::SetInt(kHintsDoneKey, showing_ + 1);
    showing_ = -1;
    if (GameObject* card = Card.get()) card->SetActive(false);
}

GameObject& BuildLearningHints(Engine& engine, AidContext& context, GameObject& panel, ObjRef parkingMeter) {
    GameObject& card = engine.CreateObject("HintCard", &panel);
    card.transform().SetLocalPosition({0, 175, 0});
    card.AddComponent<RectBox>(Vec2{720, 96}, Color{0.05f, 0.07f, 0.11f, 0.8f});
    LearningHints& hints =
        engine.CreateObject("LearningHints", &context.gameObject()).AddComponent<LearningHints>();
    hints.Context = context;
    hints.Card = card;
    hints.ParkingMeter = parkingMeter;
    GameObject& words = engine.CreateObject("HintText", &card);
    words.transform().SetLocalPosition({-50, 0, 0});
    Text& text = words.AddComponent<Text>("");
    text.fontSize = 22;
    hints.Words = text;
    GameObject& ok = engine.CreateObject("HintOk", &card);
    ok.transform().SetLocalPosition({300, 0, 0});
    // A finger's width on a phone held sideways.
    ok.AddComponent<RectBox>(Vec2{110, 94}, Color{0.0f, 0.45f, 0.70f, 1});
    ok.AddComponent<Text>("GOT IT").fontSize = 20;
    Ref<LearningHints> ref = hints;
    ok.AddComponent<Button>().AddListener([ref] {
        if (LearningHints* h = ref.get()) h->Dismiss();
    });
    card.SetActive(false);
    return card;
}

}  // namespace hg
