/*
 * Turns TOML text into the garage's trucks and trailers and keeps one table for each engine. A
 * load runs from path to text, to parsed document, to typed entries, and the first fault on the
 * way ends it. The result starts out holding the built-in table, which is replaced only when the
 * whole document has been read without a fault. Vehicles() loads on demand into the current
 * engine's slot; SetVehicles fills that slot directly and SetVehicleDataDir empties it, so the
 * next use reads again.
 */
#include "platform/data/vehicle_table.h"

#include <cmath>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/run_setting.h"
#include "platform/data/toml_reader.h"

namespace hg {

namespace {

// More entries than this would not fit the garage screens (and keeps prices far from overflow).
constexpr size_t kMaxVehicles = 16;

// The vehicle table's getters on the shared reader: every key is required.
class TableReader : public TomlReader {
  public:
    using TomlReader::TomlReader;

    // The entries of [[key]]; empty after a fault.
    const toml::array* List(const toml::table& root, const char* key) {
        // A missing key, a value that is not an array and an empty array all end in the same fault
        // here. An array of plain values passes, and Entry turns its elements down.
        const toml::array* list = root[key].as_array();
        if (!list || list->empty()) {
            Fail(root.get(key), key, std::string("needs at least one [[") + key + "]] entry");
            return nullptr;
        }
        // Sixteen entries are accepted and the seventeenth is a fault; the list is never cut
        // short.
        if (list->size() > kMaxVehicles) {
            Fail(root.get(key), key, "at most " + std::to_string(kMaxVehicles) + " entries");
            return nullptr;
        }
        return list;
    }

    const toml::table* Entry(const toml::node& node, const std::string& key) {
        const toml::table* t = node.as_table();
        // Entries written as [[truck]] are tables already; this catches a list such as truck = [1,
        // 2], reported under the key "truck[0]".
        if (!t) Fail(&node, key, "must be a table");
        return t;
    }

    std::string Text(const toml::table& t, const std::string& owner, const char* key) {
        std::optional<std::string> v = t[key].value<std::string>();
        // An absent key, a value of another kind and an empty text share one message. The caller
        // still gets a string, so it can read on and leave the fault to failed().
        if (!v || v->empty()) Fail(Near(t, key), owner + "." + key, "needs a non-empty text");
        return v.value_or("");
    }

    float Positive(const toml::table& t, const std::string& owner, const char* key) {
        // An integer is converted as well, so both 650 and 650.0 are accepted.
        std::optional<double> v = t[key].value<double>();
        // TOML can spell inf and nan, and nan would slip through both comparisons, hence the
        // separate finite test.
        if (!v || !std::isfinite(*v) || *v <= 0 || *v > 1e7) {
            Fail(Near(t, key), owner + "." + key, "needs a positive number");
            return 0.0f;
        }
        return static_cast<float>(*v);
    }

    Color Colour(const toml::table& t, const std::string& owner, const char* key) {
        const std::string name = owner + "." + key;
        const toml::array* rgb = t[key].as_array();
        if (!rgb || rgb->size() < 3 || rgb->size() > 4) {
            Fail(Near(t, key), name, "needs [red, green, blue] or [red, green, blue, alpha]");
            return {};
        }
        // Alpha starts at 1, so [0.8, 0.14, 0.12] gives an opaque colour; a fourth part overwrites
        // it.
        float parts[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < rgb->size(); ++i) {
            std::optional<double> v = (*rgb)[i].value<double>();
            // Written as a negated range so that nan, for which every comparison is false, is
            // refused too.
            if (!v || !(*v >= 0.0 && *v <= 1.0)) {
                Fail(rgb, name, "each part must be 0 to 1");
                return {};
            }
            parts[i] = static_cast<float>(*v);
        }
        return {parts[0], parts[1], parts[2], parts[3]};
    }
};

// The getters all run even after one faults, leaving placeholder values in the spec. The reader
// keeps the first fault, so the order of these calls decides which of several is reported.
TruckSpec ReadTruck(TableReader& r, const toml::table& t, const std::string& owner) {
    TruckSpec truck;
    truck.name = r.Text(t, owner, "name");
    truck.color = r.Colour(t, owner, "color");
    truck.torque = r.Positive(t, owner, "torque");
    truck.topSpeed = r.Positive(t, owner, "top_speed");
    return truck;
}

TrailerSpec ReadTrailer(TableReader& r, const toml::table& t, const std::string& owner) {
    TrailerSpec trailer;
    trailer.name = r.Text(t, owner, "name");
    trailer.color = r.Colour(t, owner, "color");
    trailer.length = r.Positive(t, owner, "length");
    trailer.mass = r.Positive(t, owner, "mass");
    trailer.cargo = r.Text(t, owner, "cargo");
    return trailer;
}

// Entries of one kind, read until the first fault.
template <class Spec, class Read>
std::vector<Spec> ReadEntries(TableReader& r, const toml::table& root, const char* key, Read read) {
    std::vector<Spec> out;
    const toml::array* list = r.List(root, key);
    // A null list after a fault in List ends the loop at once. Indexes count from zero, so a bad
    // torque in the second truck is reported as "truck[1].torque".
    for (size_t i = 0; list && i < list->size() && !r.failed(); ++i) {
        std::string owner = std::string(key) + "[" + std::to_string(i) + "]";
        // An entry whose fields faulted is still added; ParseVehicleTableText throws the whole
        // table away in that case.
        if (const toml::table* entry = r.Entry((*list)[i], owner)) out.push_back(read(r, *entry, owner));
    }
    return out;
}

VehicleTable ReadTable(TableReader& r, const toml::table& root) {
    VehicleTable table;
    table.trucks = ReadEntries<TruckSpec>(r, root, "truck", ReadTruck);
    if (!r.failed()) table.trailers = ReadEntries<TrailerSpec>(r, root, "trailer", ReadTrailer);
    return table;
}

// The tag needs no definition; it makes this setting a type distinct from a RunSetting with
// another tag.
struct VehicleDirTag;
using VehicleDir = RunSetting<VehicleDirTag, std::string>;

// The table an engine read (or was given), kept for the engine's life.
struct LoadedVehicles {
    // Empty means not read yet, or dropped by SetVehicleDataDir.
    std::optional<VehicleTable> table;
};

std::string VehicleFilePath() {
    const std::string& dir = VehicleDir::Get();
    return (dir.empty() ? std::string(HAULAGE_DATA_DIR) : dir) + "/vehicles.toml";
}

VehicleTable ReadVehicles() {
    VehicleTableLoadResult loaded = LoadVehicleTable(VehicleFilePath());
    // Without a current engine the fault goes unlogged, but the built-in table is returned all the
    // same.
    if (!loaded.ok && Engine::HasCurrent()) Debug::LogError(loaded.error + " (using the built-in vehicles)");
    // A member of a local is not moved by a plain return, so the move is spelled out to spare a
    // copy.
    return std::move(loaded.table);
}

}  // namespace

// The rows fill the structs by position, so reordering the fields of TruckSpec or TrailerSpec
// means reordering these figures too; swapping two floats would still compile.
VehicleTable DefaultVehicleTable() {
    VehicleTable t;
    t.trucks = {
        {"Ranger", {0.80f, 0.14f, 0.12f, 1}, 650, 80},
        {"Hauler", {0.15f, 0.35f, 0.75f, 1}, 680, 100},
        {"Titan", {0.95f, 0.70f, 0.10f, 1}, 700, 120},
        {"Nomad", {0.20f, 0.55f, 0.25f, 1}, 900, 110},
    };
    t.trailers = {
        {"Flatbed", {0.55f, 0.55f, 0.58f, 1}, 8.0f, 2500, "Timber"},
        {"Box Van", {0.90f, 0.90f, 0.88f, 1}, 10.0f, 3200, "Crates"},
        {"Tanker", {0.75f, 0.78f, 0.82f, 1}, 11.0f, 4200, "Fuel"},
        {"Lowboy", {0.30f, 0.30f, 0.34f, 1}, 13.0f, 5600, "Excavator"},
    };
    return t;
}

VehicleTableLoadResult ParseVehicleTableText(std::string_view text, const std::string& sourceName) {
    VehicleTableLoadResult out;
    // Put in first so that both early returns below hand back a usable table with ok still false.
    out.table = DefaultVehicleTable();
    TomlDocument doc = ParseToml(text, sourceName);
    if (!doc.ok()) {
        out.error = std::move(doc.error);
        return out;
    }
    TableReader reader(sourceName);
    VehicleTable table = ReadTable(reader, doc.root);
    // Checked once after reading everything; the partly filled table is local and is dropped here.
    if (reader.failed()) {
        out.error = reader.error();
        return out;
    }
    out.table = std::move(table);
    out.ok = true;
    return out;
}

VehicleTableLoadResult LoadVehicleTable(const std::string& path) {
    TomlText file = ReadTomlFile(path, "vehicle table");
    if (!file.ok()) {
        VehicleTableLoadResult out;
        out.table = DefaultVehicleTable();
        out.error = std::move(file.error);
        return out;
    }
    return ParseVehicleTableText(file.text, path);
}

namespace {
// Writes exactly one of the two outputs: `out` on success, `error` on failure. An old message in
// `error` is not cleared by a success.
bool Answer(VehicleTableLoadResult loaded, VehicleTable& out, std::string& error) {
    if (!loaded.ok) {
        error = std::move(loaded.error);
        return false;
    }
    out = std::move(loaded.table);
    return true;
}
}  // namespace

bool ParseVehicleTable(std::string_view text, std::string_view sourceName, VehicleTable& out,
                       std::string& error) {
    return Answer(ParseVehicleTableText(text, std::string(sourceName)), out, error);
}

bool LoadVehicleTableFile(const std::string& path, VehicleTable& out, std::string& error) {
    return Answer(LoadVehicleTable(path), out, error);
}

const VehicleTable& Vehicles() {
    if (!Engine::HasCurrent()) {
        // Outside any engine (a tool reading the table): read afresh, kept for this thread.
        static thread_local VehicleTable table;
        // Each call overwrites the same object, so pointers into its vectors do not outlast the
        // next call on this thread.
        table = ReadVehicles();
        return table;
    }
    std::optional<VehicleTable>& loaded = Engine::Current().Slot<LoadedVehicles>().table;
    // The built-in table is kept here too after a fault, so a broken file is read and logged once
    // rather than on each call.
    if (!loaded) loaded = ReadVehicles();
    return *loaded;
}

void SetVehicles(VehicleTable table) {
    // A filled slot also keeps Vehicles() from reading the file at all. Needs a current engine.
    Engine::Current().Slot<LoadedVehicles>().table = std::move(table);
}

void SetVehicleDataDir(std::string dir) {
    VehicleDir::Set(std::move(dir));
    // References obtained from Vehicles() end with this reset, so fetch the table again
    // afterwards.
    if (Engine::HasCurrent()) Engine::Current().Slot<LoadedVehicles>().table.reset();
}

}  // namespace hg
