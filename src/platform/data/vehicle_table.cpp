#include "platform/data/vehicle_table.h"

#include <toml++/toml.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/run_setting.h"

namespace hg {

namespace {

// More entries than this would not fit the garage screens (and keeps prices far from overflow).
constexpr size_t kMaxVehicles = 16;

// A fault found in the file: where and what.
struct Fault {
    std::string text;
};

class TableReader {
  public:
    explicit TableReader(std::string_view source) : source_(source) {}

    std::string Where(const toml::node* node, const std::string& key) const {
        std::ostringstream out;
        out << source_;
        if (node && node->source().begin.line > 0) out << ":" << node->source().begin.line;
        out << ": " << key;
        return out.str();
    }

    const toml::array& List(const toml::table& root, const char* key) const {
        const toml::array* list = root[key].as_array();
        if (!list || list->empty())
            throw Fault{Where(root.get(key), key) + ": needs at least one [[" + key + "]] entry"};
        if (list->size() > kMaxVehicles)
            throw Fault{Where(root.get(key), key) + ": at most " + std::to_string(kMaxVehicles) + " entries"};
        return *list;
    }

    const toml::table& Entry(const toml::node& node, const std::string& key) const {
        const toml::table* t = node.as_table();
        if (!t) throw Fault{Where(&node, key) + ": must be a table"};
        return *t;
    }

    std::string Text(const toml::table& t, const std::string& owner, const char* key) const {
        std::optional<std::string> v = t[key].value<std::string>();
        if (!v || v->empty())
            throw Fault{Where(Near(t, key), owner + "." + key) + ": needs a non-empty text"};
        return *v;
    }

    float Positive(const toml::table& t, const std::string& owner, const char* key) const {
        std::optional<double> v = t[key].value<double>();
        if (!v || !std::isfinite(*v) || *v <= 0 || *v > 1e7)
            throw Fault{Where(Near(t, key), owner + "." + key) + ": needs a positive number"};
        return static_cast<float>(*v);
    }

    Color Colour(const toml::table& t, const std::string& owner, const char* key) const {
        const std::string name = owner + "." + key;
        const toml::array* rgb = t[key].as_array();
        if (!rgb || rgb->size() < 3 || rgb->size() > 4)
            throw Fault{Where(Near(t, key), name) +
                        ": needs [red, green, blue] or [red, green, blue, alpha]"};
        float parts[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < rgb->size(); ++i) {
            std::optional<double> v = (*rgb)[i].value<double>();
            if (!v || !(*v >= 0.0 && *v <= 1.0)) throw Fault{Where(rgb, name) + ": each part must be 0 to 1"};
            parts[i] = static_cast<float>(*v);
        }
        return {parts[0], parts[1], parts[2], parts[3]};
    }

  private:
    // The key's own node when it is there, else its table (for the line number).
    static const toml::node* Near(const toml::table& t, const char* key) {
        const toml::node* n = t.get(key);
        return n ? n : &t;
    }
    std::string_view source_;
};

TruckSpec ReadTruck(const TableReader& r, const toml::table& t, const std::string& owner) {
    return {r.Text(t, owner, "name"), r.Colour(t, owner, "color"), r.Positive(t, owner, "torque"),
            r.Positive(t, owner, "top_speed")};
}

TrailerSpec ReadTrailer(const TableReader& r, const toml::table& t, const std::string& owner) {
    return {r.Text(t, owner, "name"), r.Colour(t, owner, "color"), r.Positive(t, owner, "length"),
            r.Positive(t, owner, "mass"), r.Text(t, owner, "cargo")};
}

VehicleTable ReadTable(const TableReader& r, const toml::table& root) {
    VehicleTable table;
    const toml::array& trucks = r.List(root, "truck");
    for (size_t i = 0; i < trucks.size(); ++i) {
        std::string owner = "truck[" + std::to_string(i) + "]";
        table.trucks.push_back(ReadTruck(r, r.Entry(trucks[i], owner), owner));
    }
    const toml::array& trailers = r.List(root, "trailer");
    for (size_t i = 0; i < trailers.size(); ++i) {
        std::string owner = "trailer[" + std::to_string(i) + "]";
        table.trailers.push_back(ReadTrailer(r, r.Entry(trailers[i], owner), owner));
    }
    return table;
}

struct VehicleDirTag;
using VehicleDir = RunSetting<VehicleDirTag, std::string>;

// The table an engine read (or was given), kept for the engine's life.
struct LoadedVehicles {
    std::optional<VehicleTable> table;
};

std::string VehicleFilePath() {
    const std::string& dir = VehicleDir::Get();
    return (dir.empty() ? std::string(HAULAGE_DATA_DIR) : dir) + "/vehicles.toml";
}

VehicleTable ReadVehicles() {
    VehicleTable table = DefaultVehicleTable();
    std::string error;
    if (!LoadVehicleTableFile(VehicleFilePath(), table, error)) {
        table = DefaultVehicleTable();
        if (Engine::HasCurrent()) Debug::LogError(error + " (using the built-in vehicles)");
    }
    return table;
}

}  // namespace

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

bool ParseVehicleTable(std::string_view text, std::string_view sourceName, VehicleTable& out,
                       std::string& error) {
    const TableReader reader(sourceName);
    try {
        toml::table root = toml::parse(text, sourceName);
        out = ReadTable(reader, root);
        return true;
    } catch (const toml::parse_error& e) {
        std::ostringstream msg;
        msg << sourceName << ":" << e.source().begin.line << ": " << e.description();
        error = msg.str();
    } catch (const Fault& f) {
        error = f.text;
    }
    return false;
}

bool LoadVehicleTableFile(const std::string& path, VehicleTable& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseVehicleTable(text.str(), path, out, error);
}

const VehicleTable& Vehicles() {
    if (!Engine::HasCurrent()) {
        // Outside any engine (a tool reading the table): read afresh, kept for this thread.
        static thread_local VehicleTable table;
        table = ReadVehicles();
        return table;
    }
    std::optional<VehicleTable>& loaded = Engine::Current().Slot<LoadedVehicles>().table;
    if (!loaded) loaded = ReadVehicles();
    return *loaded;
}

void SetVehicles(VehicleTable table) {
    Engine::Current().Slot<LoadedVehicles>().table = std::move(table);
}

void SetVehicleDataDir(std::string dir) {
    VehicleDir::Set(std::move(dir));
    if (Engine::HasCurrent()) Engine::Current().Slot<LoadedVehicles>().table.reset();
}

}  // namespace hg
