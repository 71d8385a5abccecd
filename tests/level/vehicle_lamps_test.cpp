// The rear lamps read the driver: the brake pedal or a throttle held against the roll lights the
// brake lamps; backing up (or asking to, from a stand) lights the reversing lamps.
#include "level/vehicle_lamps.h"

#include <gtest/gtest.h>

using namespace hg;

TEST(VehicleLamps, FollowThePedalsAndTheWayTheTruckRolls) {
    struct Case {
        float throttle, brake, kmh;
        bool braking, reversing;
    };
    for (Case c : {Case{0, 0, 0, false, false}, Case{1, 0, 30, false, false}, Case{0, 1, 30, true, false},
                   Case{-1, 0, 30, true, false}, Case{-1, 0, 0, false, true}, Case{-1, 0, -5, false, true},
                   Case{1, 0, -5, true, true}, Case{0, 1, -5, true, true}, Case{0, 0, -5, false, true}}) {
        LampState s = LampsFor(c.throttle, c.brake, c.kmh);
        EXPECT_EQ(s.braking, c.braking) << c.throttle << " " << c.brake << " " << c.kmh;
        EXPECT_EQ(s.reversing, c.reversing) << c.throttle << " " << c.brake << " " << c.kmh;
    }
}
