#pragma once
// A run of the game drawn by the desktop front end into a hidden window, for tests that look at the
// pictures. Tests skip themselves when no OpenGL context can be made here.
#ifdef HAULAGE_DESKTOP

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/core/engine.h"
#include "platform/desktop/front_end.h"
#include "platform/desktop/render/png.h"
#include "platform/desktop/ui/ui_layout.h"
#include "progress/run_state.h"

namespace hg::testing {

struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;

    struct Rgb {
        double r = 0, g = 0, b = 0;
        double luminance() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
    };
    // Mean colour of a pixel rectangle (clipped to the picture).
    Rgb Mean(int x0, int y0, int x1, int y1) const {
        Rgb m;
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                const uint8_t* p =
                    &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
                m.r += p[0], m.g += p[1], m.b += p[2], ++n;
            }
        if (n) m.r /= n, m.g /= n, m.b /= n;
        return m;
    }
    Rgb Mean() const { return Mean(0, 0, width, height); }
    // Spread of the luminance: a blank picture has none.
    double LuminanceSpread() const {
        double sum = 0, sq = 0;
        size_t n = rgba.size() / 4;
        for (size_t i = 0; i < n; ++i) {
            double l = 0.3 * rgba[i * 4] + 0.59 * rgba[i * 4 + 1] + 0.11 * rgba[i * 4 + 2];
            sum += l, sq += l * l;
        }
        double mean = sum / static_cast<double>(n);
        return std::sqrt(std::max(0.0, sq / static_cast<double>(n) - mean * mean));
    }
    // Share of the pixels of a rectangle that are darker than in `other` by more than `threshold`.
    double DarkerShare(const Shot& other, int x0, int y0, int x1, int y1, int threshold = 15) const {
        int darker = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
                int here = rgba[i] + rgba[i + 1] + rgba[i + 2],
                    there = other.rgba[i] + other.rgba[i + 1] + other.rgba[i + 2];
                darker += there - here > threshold * 3;
                ++n;
            }
        return n ? static_cast<double>(darker) / n : 0;
    }
    // Share of the pixels of a rectangle that differ from `other` by more than `threshold` on a channel.
    double ChangedShare(const Shot& other, int x0, int y0, int x1, int y1, int threshold = 12) const {
        int changed = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
                int d = 0;
                for (int c = 0; c < 3; ++c)
                    d = std::max(d, std::abs(int(rgba[i + c]) - int(other.rgba[i + c])));
                changed += d > threshold;
                ++n;
            }
        return n ? static_cast<double>(changed) / n : 0;
    }
};

class PictureTest : public ::testing::Test {
  protected:
    // Starts a run; `before` writes the store as an earlier run left it.
    bool Open(const std::function<void(ProgressStore&)>& before = {}, bool input = false) {
        front_.reset();
        game_.reset();
        game_ = std::make_unique<Game>(GameOptions{});
        if (before) before(game_->engine().store());
        front_ = std::make_unique<desktop::FrontEnd>(game_->engine());
        desktop::FrontEndOptions o;
        o.window.hidden = true;
        o.sound = false, o.presentAds = false, o.input = input, o.openLinks = false;
        o.picturesFolder = picturesFolder_;
        o.worldPicturesPerFrame = worldPicturesPerFrame_;
        std::string error;
        if (!front_->Open(o, error)) {
            skipReason_ = error;
            return false;
        }
        game_->Start();
        return true;
    }
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            front_->BeforeFrame(1.0f / 60.0f);
            game_->RunFrame();
            front_->AfterFrame();
        }
    }
    // From the menu straight into a level, as choosing it would.
    void EnterLevel(int level) {
        Run(1.5);
        RunState::LevelToPlay = level;
        game_->engine().LoadScene("PlayScene");
        Run(2.5);
    }
    Shot Draw(const std::string& name) {
        front_->Draw(false);
        Shot s;
        s.rgba = front_->Capture(s.width, s.height);
        if (const char* dir = std::getenv("HAULAGE_TEST_PICTURES")) {
            std::string error;
            desktop::WritePng(std::string(dir) + "/" + name + ".png", s.width, s.height, s.rgba, error);
        }
        return s;
    }
    // The pixel centre of a widget as drawn at 1280 x 720.
    Vec2 PixelCentre(const char* name) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        PixelRect(name, x0, y0, x1, y1);
        return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    }
    // A tap with the mouse (or a finger) where a widget is drawn.
    void Tap(const char* name, int64_t pointer = -1) {
        Vec2 p = PixelCentre(name);
        front_->Pointer(pointer, desktop::PointerPhase::Down, p.x, p.y);
        front_->Pointer(pointer, desktop::PointerPhase::Up, p.x, p.y);
    }
    // The pixel rectangle of a widget as drawn at 1280 x 720.
    void PixelRect(const char* name, int& x0, int& y0, int& x1, int& y1) {
        GameObject* o = engine().FindByName(name);
        ASSERT_NE(o, nullptr) << name;
        auto elements = desktop::CollectInterface(engine());
        auto mapping = desktop::CanvasMapping::For(1280, 720);
        for (const auto& e : elements)
            if (e.object == o) {
                Vec2 corners[4];
                e.Corners(corners);
                Vec2 lo = mapping.ToPixels(corners[3]), hi = mapping.ToPixels(corners[1]);
                x0 = static_cast<int>(lo.x), y0 = static_cast<int>(lo.y), x1 = static_cast<int>(hi.x),
                y1 = static_cast<int>(hi.y);
                return;
            }
        FAIL() << name << " is not drawn";
    }
    Engine& engine() { return game_->engine(); }
    const std::string& skipReason() const { return skipReason_; }

    void TearDown() override {
        front_.reset();
        game_.reset();
    }

    std::unique_ptr<Game> game_;
    std::unique_ptr<desktop::FrontEnd> front_;
    std::string skipReason_;
    // Where F12 saves its pictures in the next Open (empty: the current folder).
    std::string picturesFolder_;
    // World pictures drawn a frame in the next Open: every one at once, unless a test says otherwise.
    int worldPicturesPerFrame_ = 1000;
};

#define OPEN_OR_SKIP(...)                                                          \
    do {                                                                           \
        if (!Open(__VA_ARGS__)) GTEST_SKIP() << "no GL context: " << skipReason(); \
    } while (0)

}  // namespace hg::testing

#endif
