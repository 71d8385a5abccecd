#pragma once
// The trucks' and trailers' drawn bodies, facing +Z with their wheels on y = 0. Each garage index
// has a body of its own (a cab-over, a long-nose, a heavy tractor, a compact one; a flatbed, a box
// van, a tanker, a low-loader), so the four of a kind are told apart by their outline, not only
// their paint. The level screen dresses its physics rigs with the same bodies.
#include <cstddef>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/data/vehicle_table.h"

namespace hg::menu {

enum class TruckBody { CabOver, LongNose, Heavy, Compact };
enum class TrailerBody { Flatbed, BoxVan, Tanker, LowLoader };

// The garage's n-th truck or trailer takes the n-th body, round again after the fourth.
TruckBody TruckBodyFor(size_t garageIndex);
TrailerBody TrailerBodyFor(size_t garageIndex);

// The whole garage model: body, wheels and (trailers) cargo and parking legs.
GameObject& BuildTruckModel(Engine& engine, std::string name, GameObject& parent, const TruckSpec& truck,
                            TruckBody body = TruckBody::CabOver);
GameObject& BuildTrailerModel(Engine& engine, std::string name, GameObject& parent,
                              const TrailerSpec& trailer, TrailerBody body = TrailerBody::Flatbed);

// The body alone, without wheels, under `parent` (the level's rigs bring their own wheels). A truck
// body carries "BrakeLights" and "ReverseLights", switched off; the trailer's dressing leaves its
// deck open, since a level's load rides on it.
GameObject& BuildTruckBody(Engine& engine, GameObject& parent, const TruckSpec& truck, TruckBody body);
GameObject& BuildTrailerDressing(Engine& engine, GameObject& parent, const TrailerSpec& trailer,
                                 TrailerBody body);

// Turns its object slowly about the vertical, as a vehicle on the showroom's stand.
class Turntable : public Behaviour {
  public:
    Turntable() : Behaviour(kUpdate) {}
    void Update() override;
    float degreesPerSecond = 18;
    float yaw = 0;
};

}  // namespace hg::menu
