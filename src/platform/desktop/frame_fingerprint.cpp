/*
 * Reduces what a frame shows to 64-bit hashes that the front end compares to decide what has to be
 * drawn again. Each function fills a fresh Fingerprint in a fixed order and returns its value: one
 * for the 3D scene, one for an interface element, one for the overlay. Object addresses go in too,
 * so the values are comparable only within one run. Whatever changes the picture has to be added
 * here, or a change in it alone would leave the old frame standing.
 */
#include "platform/desktop/frame_fingerprint.h"

#include "platform/core/engine.h"
#include "platform/desktop/input/drive_controls.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/desktop/render/shapes.h"
#include "platform/desktop/ui/ui_layout.h"
#include "platform/desktop/ui/ui_renderer.h"
#include "platform/physics/physics.h"
#include "platform/scene/render.h"
#include "platform/scene/ui.h"
#include "platform/scene/visual.h"

namespace hg::desktop {

void Fingerprint::Add(const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    // This is 64-bit FNV-1a: xor, then multiply, wrapping modulo 2^64, so the order of the bytes
    // counts. Pass only data without padding, whose stray bytes would make equal values differ;
    // that is why vectors are added field by field.
    for (size_t i = 0; i < bytes; ++i) hash_ = (hash_ ^ p[i]) * 1099511628211ull;
}

void Fingerprint::Add(std::string_view s) {
    // The length goes first so that neighbouring strings keep their border: "ab" then "c" differs
    // from "a" then "bc".
    Add(static_cast<int>(s.size()));
    Add(s.data(), s.size());
}

namespace {

void AddRenderState(Fingerprint& f, const RenderState& r) {
    f.Add(r.fog);
    f.Add(r.ambient);
    f.Add(r.skybox.name);
    f.Add(r.skybox.top);
    f.Add(r.skybox.horizon);
    f.Add(r.fogColor);
}

// Adds what a drawing component shows; false for a component that draws nothing.
bool AddDrawn(Fingerprint& f, const Component& c) {
    if (const auto* v = dynamic_cast<const Visual*>(&c)) {
        f.Add(static_cast<int>(v->shape)), f.Add(v->size), f.Add(v->color), f.Add(v->offset);
        f.Add(v->translucent), f.Add(v->emissive);
    } else if (const auto* t = dynamic_cast<const Terrain*>(&c)) {
        f.Add(t->drawHeightmap), f.Add(t->size);
        // A 64-bit value goes in as raw bytes, because Add has no overload for it and the call
        // would be ambiguous between float, int and bool.
        const uint64_t ground = TerrainFingerprint(*t);
        f.Add(&ground, sizeof ground);
    } else if (const auto* l = dynamic_cast<const Line*>(&c)) {
        f.Add(l->color), f.Add(l->width);
        for (const Vec3& p : l->points()) f.Add(p);
    } else if (const auto* light = dynamic_cast<const Light*>(&c)) {
        f.Add(static_cast<int>(light->kind)), f.Add(light->intensity), f.Add(light->color),
            f.Add(light->range);
    } else {
        return false;
    }
    return true;
}

}  // namespace

uint64_t SceneFingerprint(const Engine& engine, const ViewPose& view, int qualityLevel, int width,
                          int height) {
    Fingerprint f;
    f.Add(view.position), f.Add(view.rotation), f.Add(view.fieldOfView), f.Add(view.nearClip),
        f.Add(view.farClip);
    f.Add(qualityLevel), f.Add(width), f.Add(height);
    AddRenderState(f, RenderSettings::state());
    for (const GameObject* o : engine.AllObjects()) {
        // An inactive object adds nothing, so switching one off changes the hash by its absence.
        if (!o->activeInHierarchy()) continue;
        bool placed = false;
        for (const auto& comp : o->components()) {
            // Each component is hashed apart first, because the object's place must go in ahead of
            // it, and only if something is drawn. An object with a shape and a light adds its
            // place once and then two hashes; moving an object that draws nothing changes nothing.
            Fingerprint drawn;
            if (!AddDrawn(drawn, *comp)) continue;
            if (!placed) {
                const Transform& t = o->transform();
                f.Add(static_cast<const void*>(o)), f.Add(t.position()), f.Add(t.rotation()),
                    f.Add(t.lossyScale());
                placed = true;
            }
            const uint64_t v = drawn.value();
            f.Add(&v, sizeof v);
        }
    }
    return f.value();
}

uint64_t ElementFingerprint(const UiElement& e, bool hovered) {
    Fingerprint f;
    const Affine2& m = e.toCanvas;
    f.Add(static_cast<const void*>(e.object)), f.Add(hovered);
    f.Add(m.a), f.Add(m.b), f.Add(m.c), f.Add(m.d), f.Add(m.tx), f.Add(m.ty), f.Add(e.size);
    if (e.box) f.Add(e.box->size), f.Add(e.box->color), f.Add(e.box->picture), f.Add(e.box->greyed);
    if (e.text) f.Add(e.text->text), f.Add(e.text->fontSize), f.Add(e.text->color);
    if (e.image)
        f.Add(e.image->enabled), f.Add(e.image->picture), f.Add(e.image->color), f.Add(e.image->fillAmount());
    if (e.slider) f.Add(e.slider->value()), f.Add(e.slider->minValue), f.Add(e.slider->maxValue);
    // The search starts at the element itself and stops at the nearest button above it, so a label
    // changes its hash when the button around it is pressed or disabled.
    for (const GameObject* o = e.object; o; o = o->parent()) {
        if (const Button* b = o->GetComponent<Button>()) {
            f.Add(b->interactable), f.Add(b->pressed);
            break;
        }
    }
    return f.value();
}

uint64_t OverlayFingerprint(const std::vector<OnScreenControl>& controls,
                            const std::vector<BannerView>& banners, const std::optional<AdCardView>& card) {
    Fingerprint f;
    for (const OnScreenControl& c : controls) {
        f.Add(static_cast<int>(c.kind)), f.Add(c.centre), f.Add(c.size), f.Add(c.held), f.Add(c.value);
        f.Add(c.knob);
    }
    for (const BannerView& b : banners) f.Add(b.top), f.Add(b.x), f.Add(b.width);
    f.Add(card.has_value());
    if (card) {
        // The seconds shown are part of the hash, so a card is drawn again whenever that number
        // changes.
        f.Add(card->rewarded), f.Add(card->network), f.Add(card->secondsShown), f.Add(card->videoLength);
        f.Add(card->closableAfter);
    }
    return f.value();
}

}  // namespace hg::desktop
