/*
 * Keeps the object tree and computes world poses from it on demand. A transform stores local
 * values and reaches its parent through the owning object, so world reads recurse up to the root
 * and world writes are converted to local ones before they are stored. Active state works the
 * other way: it is cached per object and pushed down the tree when a flag or a parent changes.
 * References whose object is gone are redirected to an inactive object kept per engine.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"

namespace hg {

// --- Transform

Transform* Transform::parent() const {
    // The tree is stored in GameObject alone, so relinking an object needs no update here.
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// The world setters and LookAt end in these local setters, so writing the field directly would
// miss the version bump.
void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    ++version_;
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q;
    ++version_;
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    ++version_;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotation, then translation, then the parent's own transform. With scale 2 and
    // position (1, 0, 0), local (1, 0, 0) becomes (3, 0, 0) in the parent's space.
    Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    Vec3 p = localRotation_ * scaled + localPosition_;
    if (Transform* par = parent()) return par->TransformPoint(p);
    return p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 p = world;
    // Undoes the outermost ancestor first, then this object's translation, rotation and scale, the
    // reverse of TransformPoint.
    if (Transform* par = parent()) p = par->InverseTransformPoint(world);
    Vec3 unrotated = localRotation_.Inverse() * (p - localPosition_);
    // An axis scaled to zero has lost its coordinate, so 0 is returned for it instead of infinity
    // or NaN.
    auto safe = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safe(unrotated.x, localScale_.x), safe(unrotated.y, localScale_.y),
            safe(unrotated.z, localScale_.z)};
}

Vec3 Transform::position() const {
    // The local position is already in the parent's space, so this object's own rotation and scale
    // play no part.
    if (Transform* par = parent()) return par->TransformPoint(localPosition_);
    return localPosition_;
}

Quat Transform::rotation() const {
    if (Transform* par = parent()) return par->rotation() * localRotation_;
    return localRotation_;
}

// Multiplies scales axis by axis and ignores rotation, so it is inexact when a rotated child sits
// under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    if (Transform* par = parent()) {
        Vec3 ps = par->lossyScale();
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

void Transform::SetPosition(Vec3 world) {
    if (Transform* par = parent()) {
        SetLocalPosition(par->InverseTransformPoint(world));
    } else {
        SetLocalPosition(world);
    }
}

void Transform::SetRotation(Quat world) {
    if (Transform* par = parent()) {
        // Solves parent * local = world for local. Normalizing keeps rounding error from building
        // up over repeated writes.
        SetLocalRotation(Quat::Normalize(par->rotation().Inverse() * world));
    } else {
        SetLocalRotation(Quat::Normalize(world));
    }
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
    Vec3 dir = worldTarget - position();
    // LookRotation would return identity for a zero direction; leaving early keeps the current
    // rotation.
    if (Vec3::SqrMagnitude(dir) < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

// --- Component

Transform& Component::transform() const {
    return owner_->transform();
}

// --- GameObject

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    // The new tag is in place before the engine is told, and the old one is passed along because
    // the object no longer holds it.
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    engine_.OnTagChanged(*this, old);
}

void GameObject::SetActive(bool active) {
    if (destroyed_ || activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent the flag is stored but the object stays inactive, and no component
    // is notified until the parent is activated.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    PropagateActive(parentActive);
}

void GameObject::PropagateActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // Components hear of real changes only, and an object's own components are told before its
    // children's.
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        for (auto& c : components_) c->OnActiveChanged(now);
        if (now) engine_.OnObjectActivated(*this);
    }
    for (GameObject* child : children_) child->PropagateActive(activeInHierarchy_);
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // Read before relinking, because the world pose depends on the current parent chain.
    Vec3 worldPos = transform_.position();
    Quat worldRot = transform_.rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Otherwise the local values are kept and the object moves into the new parent's space. World
    // scale is not preserved in either case.
    if (worldPositionStays) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
    }
    // The new parent may differ in active state from the old one.
    PropagateActive(parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

GameObject* GameObject::FindChild(std::string_view nameOrPath) const {
    // Without a slash, find gives npos and substr takes the whole name. With several children
    // named A, "A/B" tries them in turn until one has a B.
    size_t slash = nameOrPath.find('/');
    std::string_view head = nameOrPath.substr(0, slash);
    for (GameObject* child : children_) {
        if (child->destroyed_ || child->name_ != head) continue;
        if (slash == std::string_view::npos) return child;
        if (GameObject* deeper = child->FindChild(nameOrPath.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> comp, std::type_index type) {
    // The owner is set before the engine is notified, so the component can already reach its
    // object and transform.
    comp->owner_ = this;
    Component& ref = *comp;
    components_.push_back(std::move(comp));
    engine_.OnComponentAttached(*this, ref, type);
}

bool GameObject::SendRequest(std::string_view request, GameObject* argument) {
    bool handled = false;
    // Copy: a handler may add components.
    std::vector<Behaviour*> scripts = GetComponents<Behaviour>();
    // A handled request still goes on to the remaining scripts.
    for (Behaviour* b : scripts)
        if (b->OnRequest(request, argument)) handled = true;
    return handled;
}

// --- references

GameObject* ObjRef::operator->() const {
    if (GameObject* g = get()) return g;
    return &MissingObject("object reference");
}

namespace {
// The inert object that missing references of one engine act on.
struct StandIn {
    std::shared_ptr<GameObject> object;
};
}  // namespace

GameObject& MissingObject(std::string_view what) {
    Engine& e = Engine::Current();
    std::shared_ptr<GameObject>& standIn = e.Slot<StandIn>().object;
    // Built on first use and then reused by the same engine; the error below is logged on every
    // call.
    if (!standIn) {
        standIn = std::make_shared<GameObject>(e, "(missing)");
        standIn->SetActive(false);
    }
    Debug::LogError(std::string("missing ") + std::string(what) + " used");
    return *standIn;
}

}  // namespace hg
