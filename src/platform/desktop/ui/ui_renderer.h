#pragma once
// Draws the interface over the 3D view: the screen's widgets as the scripts leave them, the
// driving controls, banners and the advertisement cards.
#include <string>
#include <vector>

#include "platform/desktop/input/drive_controls.h"
#include "platform/desktop/render/gl_util.h"
#include "platform/desktop/ui/font.h"
#include "platform/desktop/ui/ui_painter.h"

namespace hg::desktop {

struct BannerView {
    bool top = true;
    float x = 0;        // canvas centre
    float width = 320;  // reference pixels
};

// A full-screen advertisement as the player sees it.
struct AdCardView {
    bool rewarded = false;
    std::string network;  // caption of the sponsor line
    float secondsShown = 0;
    float videoLength = 5;
    float closableAfter = 1.5f;
};

// A notice for the player over the screen, with one button that dismisses it.
struct NoticeView {
    std::string text;
    std::string button;
};

class WorldPictureAtlas;

class UiRenderer {
  public:
    explicit UiRenderer(const Font& font) : font_(font), painter_(font) {}
    ~UiRenderer();
    bool Init(std::string& error);

    // Where the buttons' world pictures come from (null: none are drawn).
    void SetWorldPictures(const WorldPictureAtlas* atlas) { worlds_ = atlas; }

    void Begin(const CanvasMapping& mapping);
    // `hovered` is the element under the mouse (brighter when it is an interactable button).
    void Interface(const std::vector<UiElement>& elements, const GameObject* hovered);
    // Only the elements from index `from` up to (not including) `to`.
    void Interface(const std::vector<UiElement>& elements, const GameObject* hovered, size_t from, size_t to);
    void Controls(const std::vector<OnScreenControl>& controls);
    void Banners(const std::vector<BannerView>& banners);
    void AdCard(const AdCardView& card);
    void Notice(const NoticeView& notice);
    // Uploads and draws everything painted since Begin, into the bound framebuffer.
    void Flush();

    // Where the card's buttons are (canvas reference pixels), for the pointer.
    // Every button of a card or a notice is a finger's width on a phone held sideways (94 units).
    static Vec2 CardCloseButton() { return {560, 300}; }
    static Vec2 CardCloseSize() { return {94, 94}; }
    static Vec2 CardSkipButton() { return {480, -290}; }
    static Vec2 CardButtonSize() { return {180, 96}; }
    static Vec2 NoticeButton() { return {0, -120}; }
    static Vec2 NoticeButtonSize() { return {220, 96}; }

  private:
    void Element(const UiElement& e, const std::vector<UiElement>& all, const GameObject* hovered);
    void SelectedLook(const UiElement& e, Color c);
    bool ButtonIcon(const UiElement& e, bool live, bool pressed);
    bool ButtonWorld(const UiElement& e, float radius, bool pressed);
    void ButtonLook(const UiElement& e, Color c, bool hovered);
    void PanelLook(const Affine2& xf, Vec2 size, Color c);
    void Picture(const Affine2& xf, Vec2 centre, Vec2 size, const std::string& picture, Color c);
    void ImageLook(const UiElement& e, float dim);
    void SliderLook(const UiElement& e, float dim);
    void TextLook(const UiElement& e, const std::vector<UiElement>& all, float dim);

    const Font& font_;
    UiPainter painter_;
    static int GroupOf(float mode);
    static constexpr int kGroups = 4;
    ShaderProgram programs_[kGroups];
    bool BuildProgram(int group, std::string& error);
    bool Ready(int group, const CanvasMapping& m);
    bool failed_[kGroups] = {false, false, false, false};
    const WorldPictureAtlas* worlds_ = nullptr;
    GLuint vao_ = 0, vbo_ = 0, atlas_ = 0;
};

}  // namespace hg::desktop
