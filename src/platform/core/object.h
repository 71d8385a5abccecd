#pragma once
// Engine objects: a named, tagged node of the screen's tree with a transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/math.h"

namespace hg {

class Engine;
class GameObject;
class Json;

// Position, rotation and scale of an object, local to its parent.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);

    Vec3 position() const;
    Quat rotation() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    // Turns the object so that its forward axis points along `direction`.
    void SetForward(Vec3 direction) { SetRotation(Quat::LookRotation(direction, Vec3::Up())); }
    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::Up());

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Bumped on every change made through the setters; the physics layer watches it to notice teleports.
    uint32_t version() const { return version_; }

  private:
    GameObject& owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    uint32_t version_ = 0;
};

// Base of everything that sits on an object: widgets, colliders, lights, behaviour scripts.
class Component {
  public:
    virtual ~Component() = default;
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    // Name used in snapshots; built-in components override it.
    virtual std::string_view TypeName() const { return {}; }
    // Writes the component's fields for `inspect` (only built-in components do).
    virtual void Describe(Json&) const {}

  protected:
    // Called when the object becomes active or inactive in the scene.
    virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
};

class Behaviour;

class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }
    bool survivesSceneChange() const { return survives_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    void SetParent(GameObject* parent, bool worldPositionStays = false);
    GameObject& root();
    // A direct child by name, or a path "A/B" of children.
    GameObject* FindChild(std::string_view nameOrPath) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto comp = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *comp;
        Attach(std::move(comp), typeid(T));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // A named request to the object's scripts; a request that no script handles does nothing.
    // Returns whether a script handled it.
    bool SendRequest(std::string_view request, GameObject* argument = nullptr);

  private:
    friend class Engine;
    void Attach(std::unique_ptr<Component> comp, std::type_index type);
    void PropagateActive(bool parentActive);

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool survives_ = false;
    bool awakened_ = false;
    bool registered_ = false;  // created through the engine (not a stand-in)
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// A handle to an object that knows when the object is gone. Fields of scripts hold these.
class ObjRef {
  public:
    ObjRef() = default;
    ObjRef(GameObject* o) : raw_(o) {  // NOLINT: implicit on purpose, fields are assigned objects
        if (o) weak_ = o->weak_from_this();
    }
    ObjRef(GameObject& o) : ObjRef(&o) {}  // NOLINT

    GameObject* get() const { return (raw_ && !weak_.expired() && !raw_->destroyed()) ? raw_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    // A missing reference logs an error and acts on an inert stand-in instead of crashing.
    GameObject* operator->() const;
    GameObject& operator*() const { return *operator->(); }
    bool operator==(const ObjRef& o) const { return get() == o.get(); }

    // Shortcuts the scripts use all the time.
    void SetActive(bool a) const { operator->()->SetActive(a); }
    bool activeInHierarchy() const {
        auto* g = get();
        return g && g->activeInHierarchy();
    }

  private:
    std::weak_ptr<GameObject> weak_;
    GameObject* raw_ = nullptr;
};

// A handle to a component of an object.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(T* c) : comp_(c) {  // NOLINT
        if (c) obj_ = ObjRef(&c->gameObject());
    }
    Ref(T& c) : Ref(&c) {}  // NOLINT
    T* get() const { return obj_.get() ? comp_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const;
    T& operator*() const { return *operator->(); }
    GameObject* gameObject() const { return obj_.get(); }

  private:
    ObjRef obj_;
    T* comp_ = nullptr;
};

// Reports a missing reference once per call site family and returns an inert object to act on.
GameObject& MissingObject(std::string_view what);

template <class T>
T* Ref<T>::operator->() const {
    if (T* c = get()) return c;
    // Inert stand-in: a component of the same type on the stand-in object.
    GameObject& stand = MissingObject("component reference");
    if (T* c = stand.GetComponent<T>()) return c;
    return &stand.AddComponent<T>();
}

}  // namespace hg
