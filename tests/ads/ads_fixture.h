#pragma once
// A bare engine with the simulated advertising networks, and a trace of the `ad` and `log` events
// in a short readable form:
//   call[:field,field...][=result]   e.g. "video.is_ready:rewardedVideo=false", "cached.show"
//   log:TEXT / error:TEXT
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "platform/ads/simulated_ads.h"
#include "platform/core/engine.h"
#include "platform/core/services.h"
#include "platform/data/config.h"
#include "progress/gmanager.h"
#include "progress/run_state.h"

namespace hg::testing {

// Turns one event's JSON fields into the short form above.
inline std::string TraceToken(std::string_view ev, const std::string& body) {
    static const std::regex field(R"re("(\w+)":("((?:[^"\\]|\\.)*)"|true|false|[-0-9.eE+]+))re");
    std::string call, values, result, level, text;
    for (std::sregex_iterator it(body.begin(), body.end(), field), end; it != end; ++it) {
        const std::string key = (*it)[1];
        const std::string value = (*it)[3].matched ? std::string((*it)[3]) : std::string((*it)[2]);
        if (key == "call")
            call = value;
        else if (key == "result")
            result = value;
        else if (key == "level")
            level = value;
        else if (key == "text")
            text = value;
        else
            values += (values.empty() ? "" : ",") + value;
    }
    if (ev == "log") return (level == "error" ? "error:" : "log:") + text;
    if (ev == "scene") return values;
    std::string token = call;
    if (!values.empty()) token += ":" + values;
    if (!result.empty()) token += "=" + result;
    return token;
}

class AdTrace : public EventSink {
  public:
    // With an engine, the frame of every token is kept too.
    explicit AdTrace(Engine* engine = nullptr) : engine_(engine) {}
    void OnEvent(std::string_view ev, const std::string& fields) override {
        const uint64_t frame = engine_ ? engine_->frame() : 0;
        if (ev == "ad" || ev == "log") {
            tokens.push_back(TraceToken(ev, fields));
            frames.push_back(frame);
        }
        if (ev == "scene") scenes.push_back({TraceToken(ev, fields), frame});
    }
    std::vector<std::string> Take() {
        frames.clear();
        return std::exchange(tokens, {});
    }
    // Only the `ad` calls (no log lines).
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> calls;
        for (std::string& t : Take())
            if (t.rfind("log:", 0) != 0 && t.rfind("error:", 0) != 0) calls.push_back(std::move(t));
        return calls;
    }
    // The frame of the first token that is `token`, or -1.
    int64_t FrameOf(std::string_view token) const {
        for (size_t i = 0; i < tokens.size(); ++i)
            if (tokens[i] == token) return static_cast<int64_t>(frames[i]);
        return -1;
    }
    std::vector<std::string> tokens;
    std::vector<uint64_t> frames;
    std::vector<std::pair<std::string, uint64_t>> scenes;  // scene fields and the frame

  private:
    Engine* engine_;
};

// One run of the app reduced to an empty screen, the networks and the advertising controller.
class AdsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        RunState::Reset();
        engine_ = std::make_unique<Engine>();
        service_ = InstallAdNetworks(*engine_);
        engine_->AddEventSink(&trace_);
        engine_->RegisterScreen("Screen", [](Engine&) {});
        engine_->Boot("Screen");
    }
    void TearDown() override {
        service_.reset();
        engine_.reset();
    }

    SimulatedAds& ads() { return *SimulatedAdsFor(*engine_); }
    Engine& engine() { return *engine_; }

    // Sets the fill of the offers named, creates the controller (its set-up loads and caches with
    // that fill) and forgets the set-up's events.
    AdsManager& Manager(std::initializer_list<AdOffer> filled = {}) {
        for (AdOffer offer : filled) ads().SetFill(offer, true);
        AdsManager& manager = AdsManager::Instance();
        trace_.Take();
        return manager;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine_->RunFrame();
    }

    AdTrace trace_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Subsystem> service_;
};

}  // namespace hg::testing
