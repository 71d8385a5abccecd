/*
 * Tests the reading of the truck and trailer table from a file, from text and from a data folder.
 * The shipped file must agree with the table built into the program, because the built-in one
 * takes over when a file cannot be used. Broken texts must produce a message that points at the
 * fault and must leave the caller's table as it was. The last test follows the route the game
 * takes: SetVehicleDataDir names the folder, Vehicles() gives the table, and a fault arrives as a
 * log event on the engine.
 */
#include "platform/data/vehicle_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"

using namespace hg;

TEST(VehicleTable, ShippedFileReadsAndAgreesWithTheBuiltInVehicles) {
    VehicleTable table;
    std::string error;
    ASSERT_TRUE(LoadVehicleTableFile(std::string(HAULAGE_SOURCE_DIR) + "/data/vehicles.toml", table, error))
        << error;
    VehicleTable builtIn = DefaultVehicleTable();
    ASSERT_GE(table.trucks.size(), 4u);
    ASSERT_GE(table.trailers.size(), 4u);
    // The loops below index both tables together, so a difference in size has to end the test
    // first. Pairing by index also makes the order of vehicles part of the agreement.
    ASSERT_EQ(table.trucks.size(), builtIn.trucks.size());
    ASSERT_EQ(table.trailers.size(), builtIn.trailers.size());
    for (size_t i = 0; i < table.trucks.size(); ++i) {
        EXPECT_EQ(table.trucks[i].name, builtIn.trucks[i].name);
        EXPECT_FLOAT_EQ(table.trucks[i].torque, builtIn.trucks[i].torque);
        EXPECT_FLOAT_EQ(table.trucks[i].topSpeed, builtIn.trucks[i].topSpeed);
    }
    for (size_t i = 0; i < table.trailers.size(); ++i) {
        EXPECT_EQ(table.trailers[i].cargo, builtIn.trailers[i].cargo);
        EXPECT_FLOAT_EQ(table.trailers[i].mass, builtIn.trailers[i].mass);
    }
}

namespace {
// A complete trailer to put after a broken truck, so that the truck is the only fault. It goes
// last to leave the truck's line numbers alone.
const char* kTrailer =
    "[[trailer]]\nname = \"T\"\ncolor = [0, 0, 0]\nlength = 8\nmass = 900\ncargo = \"Sand\"\n";
}

namespace {
struct BrokenTable {
    std::string text;
    std::string expected;  // part of the message: file, line and key
};
}  // namespace

class VehicleTableBroken : public ::testing::TestWithParam<BrokenTable> {};

TEST_P(VehicleTableBroken, NamesFileLineAndKeyAndLeavesTheTableAlone) {
    // Starts from a filled table, so a parser that cleared it before failing would be noticed.
    VehicleTable table = DefaultVehicleTable();
    std::string error;
    EXPECT_FALSE(ParseVehicleTable(GetParam().text, "vehicles.toml", table, error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_EQ(table.trucks.size(), DefaultVehicleTable().trucks.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleTableBroken,
    ::testing::Values(
        BrokenTable{"[[truck]\nname = 1\n", "vehicles.toml:1"},
        BrokenTable{std::string("[[truck]]\nname = \"A\"\ncolor = [1, 0, 0]\ntorque = 650\n") + kTrailer,
                    "vehicles.toml:1: truck[0].top_speed"},
        BrokenTable{
            std::string("[[truck]]\nname = \"A\"\ncolor = [1, 0]\ntorque = 650\ntop_speed = 80\n") + kTrailer,
            "vehicles.toml:3: truck[0].color"},
        BrokenTable{
            std::string("[[truck]]\nname = \"A\"\ncolor = [1, 0, 2]\ntorque = 650\ntop_speed = 80\n") +
                kTrailer,
            "vehicles.toml:3: truck[0].color"},
        BrokenTable{std::string("[[truck]]\nname = \"A\"\ncolor = [1, 0, 0]\ntorque = -5\ntop_speed = 80\n") +
                        kTrailer,
                    "vehicles.toml:4: truck[0].torque"},
        BrokenTable{"[[truck]]\nname = \"A\"\ncolor = [1, 0, 0]\ntorque = 650\ntop_speed = 80\n",
                    ": trailer"},
        BrokenTable{std::string("truck = 3\n") + kTrailer, "vehicles.toml:1: truck"}));

namespace {
// Keeps the fields of log events and ignores other events, so the test can count the reports.
struct LogLines : hg::EventSink {
    void OnEvent(std::string_view ev, const std::string& fields) override {
        if (ev == "log") lines.push_back(fields);
    }
    std::vector<std::string> lines;
};

std::string WriteDataDir(const std::string& text) {
    // The process id keeps test programs running at the same time out of each other's folder. The
    // caller removes the folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("haulage-vehicles-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "vehicles.toml") << text;
    return dir.string();
}
}  // namespace

TEST(VehicleTable, BrokenFileInTheDataFolderIsReportedOnceAndTheBuiltInVehiclesServe) {
    Engine engine;
    LogLines log;
    // The sink must be in place before the folder is set and the table first asked for, or the
    // report would be missed.
    engine.AddEventSink(&log);
    const std::string dir = WriteDataDir("[[truck]]\nname = \"A\"\n");
    SetVehicleDataDir(dir);
    EXPECT_EQ(Vehicles().trucks.size(), DefaultVehicleTable().trucks.size());
    EXPECT_EQ(Vehicles().trailers.size(), DefaultVehicleTable().trailers.size());
    // Vehicles() has been called twice by now, so a single line shows that the fault is not
    // reported again on each call. The assertion also guards lines[0] below.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(dir + "/vehicles.toml:1: truck[0].color"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("\"level\":\"error\""), std::string::npos);
    SetVehicleDataDir("");
    std::filesystem::remove_all(dir);
}
