#include "level/aids/driving_aids.h"

#include "level/aids/aid_context.h"
#include "level/aids/bay_outline.h"
#include "level/aids/hitch_assist.h"
#include "level/aids/jackknife_assist.h"
#include "level/aids/jackknife_gauge.h"
#include "level/aids/learning_hints.h"
#include "level/aids/parking_sensors.h"
#include "level/aids/trailer_path.h"
#include "level/aids/zone_markings.h"
#include "level/play_ui.h"
#include "platform/core/engine.h"
#include "platform/data/level_data.h"
#include "platform/scene/ui.h"

namespace hg {

void BuildDrivingAids(Engine& engine, PlayUI& ui, int level, const LevelData* data) {
    GameObject& root = engine.CreateObject("DrivingAids");
    AidContext& context = root.AddComponent<AidContext>();
    context.level = level;
    if (data) {
        context.route = data->route;
        context.roadWidth = data->terrain.roadWidth;
    }
    root.AddComponent<JackknifeAssist>().Context = context;
    GameObject* panel = ui.PlayPanel.get();
    BuildTrailerPath(engine, context, panel);
    BuildBayOutline(engine, context);
    if (context.On(Aid::ZonePatterns)) MarkAllZones(engine);
    if (!panel) return;
    // The gauge and the sensors' arc at the bottom middle, between the steering and the pedals; the
    // hitch bars at the top, clear of the rig.
    BuildJackknifeGauge(engine, context, *panel, {45, -300});
    BuildParkingSensors(engine, context, *panel, {45, -200});
    BuildHitchAssist(engine, context, *panel, {0, 278});
    BuildLearningHints(engine, context, *panel, ui.ParkingImage);
}

}  // namespace hg
