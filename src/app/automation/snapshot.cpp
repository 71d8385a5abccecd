/*
 * Turns the running game's state into JSON text, either as a dump of the whole run or as a close
 * look at one named object. The two public functions open the top-level object and pass one Json
 * through the helpers, which append their keys in call order, so that order is the order of the
 * output. Every Begin or BeginArray must be closed by the helper that opened it, or later keys
 * would land inside the wrong object. Some values come from the engine passed in, while run
 * progress, render settings and the audio pause are read from shared static state.
 */
#include "app/automation/snapshot.h"

#include <array>

#include "ads/ads_manager.h"
#include "app/automation/vehicle_snapshot.h"
#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/physics/physics.h"
#include "platform/scene/audio.h"
#include "platform/scene/render.h"
#include "platform/scene/ui.h"
#include "platform/scene/visual.h"
#include "progress/run_state.h"

namespace hg {

namespace {

void WriteVec(Json& j, std::string_view key, Vec3 v) {
    j.Key(key).BeginArray().Value(v.x).Value(v.y).Value(v.z).EndArray();
}

// The scalar part w comes last, after x, y and z.
void WriteQuat(Json& j, std::string_view key, Quat q) {
    j.Key(key).BeginArray().Value(q.x).Value(q.y).Value(q.z).Value(q.w).EndArray();
}

void WriteColor(Json& j, std::string_view key, Color c) {
    j.Key(key).BeginArray().Value(c.r).Value(c.g).Value(c.b).Value(c.a).EndArray();
}

void WriteRunState(Json& j) {
    j.Key("run").Begin();
    j.Field("TotalMoney", RunState::TotalMoney).Field("TruckShowing", RunState::TruckShowing);
    j.Field("TrailerShowing", RunState::TrailerShowing).Field("LevelToPlay", RunState::LevelToPlay);
    j.Field("FirstPlay", RunState::FirstPlay);
    j.End();
}

void WriteStore(Json& j, const ProgressStore& store) {
    j.Key("store").Begin();
    // Store keys become JSON keys as they are, and each value keeps its type: an integer is
    // written as a number and text as a string, so 5 and "5" can be told apart.
    for (const auto& [key, value] : store.All()) {
        j.Key(key);
        if (auto* i = std::get_if<int32_t>(&value))
            j.Value(*i);
        else
            j.Value(std::get<std::string>(value));
    }
    j.End();
}

void WriteRender(Json& j) {
    const RenderState& r = RenderSettings::state();
    j.Key("render").Begin().Field("fog", r.fog);
    WriteColor(j, "ambient", r.ambient);
    // The cast makes the level a plain 32-bit number for the writer, whatever type the render
    // state keeps it in.
    j.Field("sky", r.skybox.name).Field("quality", static_cast<int32_t>(r.qualityLevel)).End();
}

// The controller exists once a screen has asked for it; until then its counters are at rest.
void WriteAds(Json& j, const Engine& engine) {
    const AdsManager* ads = engine.FindObjectOfType<AdsManager>();
    j.Key("ads").Begin();
    // A null controller gives zeros and false under the same keys, so a consumer finds the same
    // fields before and after it exists.
    j.Field("CompleteCounter", ads ? ads->CompleteCounter : 0)
        .Field("FailCounter", ads ? ads->FailCounter : 0);
    j.Field("PauseCounter", ads ? ads->PauseCounter : 0);
    j.Field("LevelSelectionCounter", ads ? ads->LevelSelectionCounter : 0);
    j.Field("isforfreecoins", ads && ads->isforfreecoins).End();
}

void WriteRoutines(Json& j, const Engine& engine) {
    j.Key("routines").BeginArray();
    for (const std::string& name : engine.RunningRoutineNames()) j.Value(name);
    j.EndArray();
}

// The components `inspect` shows, in the order it shows them.
constexpr std::array<std::string_view, 6> kInspected = {"Button", "Text",        "Image",
                                                        "Slider", "BoxCollider", "Light"};

// The object's own drawing switch: a terrain tile's is what the terrain switch turns off; a shape has
// no switch of its own and draws while the object is active.
void WriteRenderer(Json& j, const GameObject& object) {
    // Terrain is tested first, so an object that also has a Visual reports the terrain's switch
    // instead of a fixed true. An object with neither gets no Renderer key.
    if (const Terrain* terrain = object.GetComponent<Terrain>())
        j.Key("Renderer").Begin().Field("enabled", terrain->drawHeightmap).End();
    else if (object.GetComponent<Visual>())
        j.Key("Renderer").Begin().Field("enabled", true).End();
}

void WriteLine(Json& j, const GameObject& object) {
    const Line* line = object.GetComponent<Line>();
    // Without a Line the key is left out altogether; a Line with no points gives an empty array.
    if (!line) return;
    j.Key("Line").Begin().Key("points").BeginArray();
    for (const Vec3& p : line->points()) j.BeginArray().Value(p.x).Value(p.y).Value(p.z).EndArray();
    j.EndArray().End();
}

void WriteComponents(Json& j, const GameObject& object) {
    j.Key("components").Begin();
    // The outer loop runs over the fixed list, so the output order does not depend on how the
    // components were attached. An object holding Image, Button, Image shows Button, then its
    // first Image. Stopping at the first match also keeps a key from appearing twice in one
    // object.
    for (std::string_view type : kInspected) {
        for (const auto& c : object.components()) {
            if (c->TypeName() != type) continue;
            j.Key(type);
            c->Describe(j);
            break;  // the first of each kind
        }
    }
    WriteRenderer(j, object);
    WriteLine(j, object);
    j.End();
}

}  // namespace

std::string DumpJson(Engine& engine) {
    Json j;
    // The leading key tells the two kinds of snapshot apart when both go to the same stream: a
    // dump starts with dump, an inspection with inspect.
    j.Begin().Field("dump", true).Field("frame", engine.frame()).Field("real", engine.realTime());
    j.Field("game", engine.gameTime())
        .Field("time_scale", engine.timeScale())
        .Field("scene", engine.sceneName());
    WriteRunState(j);
    WriteStore(j, engine.store());
    WriteRender(j);
    j.Field("audio_paused", AudioListener::pause()).Field("never_sleep", engine.neverSleep());
    // The key is written here and its value by WriteVehicle, which therefore has to write exactly
    // one value in every case.
    j.Key("vehicle");
    WriteVehicle(j, engine);
    WriteAds(j, engine);
    WriteRoutines(j, engine);
    return j.End().Take();
}

std::string InspectJson(Engine& engine, std::string_view name) {
    Json j;
    j.Begin().Field("inspect", name);
    const GameObject* object = engine.FindByName(name);
    // A missing object is an answer, not an error: the text holds just the name and found false,
    // and the scenario goes on. This return closes the top-level object itself, because the
    // closing at the end is not reached.
    if (!object) return j.Field("found", false).End().Take();
    const Transform& t = object->transform();
    j.Field("found", true)
        .Field("active_self", object->activeSelf())
        .Field("active", object->activeInHierarchy());
    j.Field("tag", object->tag());
    WriteVec(j, "local_position", t.localPosition());
    WriteVec(j, "position", t.position());
    WriteQuat(j, "rotation", t.rotation());
    WriteVec(j, "local_scale", t.localScale());
    WriteComponents(j, *object);
    return j.End().Take();
}

}  // namespace hg
