// Trigger and contact notifications: collected from Bullet's contact manifolds after the step,
// compared with the step before, sorted by creation order and handed to the scripts.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world_impl.h"

namespace hg {

namespace {

// A new pair counts once the two really touch (Bullet keeps points a little apart too, which keeps a
// resting contact from flickering once it has begun).
constexpr btScalar kTouchDistance = btScalar(0.005);

// The child index matters for bodies only. Null for a ground, and for a body without a live part.
Collider* ColliderOf(PhysObject* rec, int childIndex) {
    switch (rec->kind) {
        case PhysKind::Body:
            return static_cast<BodyRec*>(rec)->PartForChild(childIndex);
        case PhysKind::Scenery:
            return static_cast<SceneryRec*>(rec)->box;
        case PhysKind::Trigger:
            return static_cast<TriggerRec*>(rec)->box;
        case PhysKind::Ground:
            return nullptr;
    }
    return nullptr;
}

// Includes the spin: 3 m from the axis at 2 radians per second adds 6 m/s. Anything but a body
// counts as still, even a trigger riding on a moving one.
btVector3 VelocityAt(PhysObject* rec, const btVector3& point) {
    if (rec->kind != PhysKind::Body) return btVector3(0, 0, 0);
    const btRigidBody& rb = *static_cast<BodyRec*>(rec)->body;
    return rb.getVelocityInLocalPoint(point - rb.getCenterOfMassPosition());
}

bool KeyEqual(const PairEntry& x, const PairEntry& y) {
    return x.Key1() == y.Key1() && x.Key2() == y.Key2();
}
// CollectPairs sorts by this order and then merges against the previous step by it, so both lists
// have to be built with the same one.
bool KeyLess(const PairEntry& x, const PairEntry& y) {
    return x.Key1() != y.Key1() ? x.Key1() < y.Key1() : x.Key2() < y.Key2();
}
// Pairs, then Bullet's manifold order within a pair (a full order: no allocating stable sort).
bool EntryLess(const PairEntry& x, const PairEntry& y) {
    if (!KeyEqual(x, y)) return KeyLess(x, y);
    return x.order < y.order;
}

// Whether one side of a pair is still there to be told about leaving.
bool SideLive(const PhysObject* rec, const Collider* col) {
    // Reads the collider, so pairs of a record being destroyed must already be gone through
    // DropPairsOf. A side without a collider, such as a ground, only has to be in the world.
    if (!rec->inWorld) return false;
    return !col || (col->enabled() && col->gameObject().activeInHierarchy());
}

// Everything the scripts of one side need, resolved before any script runs (a script may destroy
// records on the way).
struct Side {
    GameObject* colliderObject = nullptr;
    GameObject* bodyObject = nullptr;  // when the collider belongs to a body on another object
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* hitObject = nullptr;  // what the other side sees as "the object hit"
};

// For a box on a child of a body, colliderObject is the child, while hitObject and bodyObject are
// the body's object. A trigger riding on a body is resolved the same way.
Side SideOf(PhysObject* rec, Collider* col) {
    Side s;
    s.collider = col;
    s.colliderObject = col ? &col->gameObject() : rec->object;
    s.hitObject = rec->object;
    if (rec->kind == PhysKind::Body) {
        s.rigidbody = static_cast<BodyRec*>(rec)->rb;
    } else if (rec->kind == PhysKind::Trigger) {
        if (BodyRec* owner = static_cast<TriggerRec*>(rec)->owner) {
            s.rigidbody = owner->rb;
            s.hitObject = owner->object;
        }
    }
    GameObject* body = s.rigidbody ? &s.rigidbody->gameObject() : nullptr;
    // Left null when the box sits on the body's own object, so its scripts are not told twice.
    if (body && body != s.colliderObject) s.bodyObject = body;
    return s;
}

// One event with both sides resolved. It holds no record pointers, so it outlives records that a
// script removes during delivery.
struct Delivery {
    PhysEvent::Kind kind;
    Side a, b;
    Vec3 point, relativeVelocity;
};

bool Gone(const GameObject* o) {
    return !o || o->destroyed();
}

// Calls the enabled scripts of one object in component order. The list is held by reference and
// its size read on each pass, so a script added during a call gets the event too.
template <class F>
void CallScripts(GameObject* object, F&& call) {
    if (!object) return;
    const auto& comps = object->components();
    // By index: a script may add components while it is being called.
    for (size_t i = 0; i < comps.size(); ++i) {
        // Checked before each script, since the one before may have destroyed or deactivated the
        // object; the remaining scripts then hear nothing.
        if (object->destroyed() || !object->activeInHierarchy()) return;
        auto* script = dynamic_cast<Behaviour*>(comps[i].get());
        if (script && script->enabled()) call(*script);
    }
}

void TellTrigger(PhysEvent::Kind kind, Behaviour& script, Collider& other) {
    switch (kind) {
        case PhysEvent::Kind::Enter:
            script.OnTriggerEnter(other);
            break;
        case PhysEvent::Kind::Stay:
            script.OnTriggerStay(other);
            break;
        case PhysEvent::Kind::Exit:
            script.OnTriggerExit(other);
            break;
        case PhysEvent::Kind::Contact:
            break;
    }
}

// Tells the scripts of side `me` about side `other`.
void TellSide(const Delivery& d, const Side& me, const Side& other, Vec3 relativeVelocity) {
    // An earlier script may have destroyed the other object, and then this side is not told about
    // it.
    if (Gone(other.colliderObject)) return;
    // The collider's own object hears first, then the body's object if it is a different one.
    for (GameObject* receiver : {me.colliderObject, me.bodyObject}) {
        if (Gone(receiver)) continue;
        if (d.kind == PhysEvent::Kind::Contact) {
            Collision c{other.hitObject, other.collider, other.rigidbody, d.point, relativeVelocity};
            CallScripts(receiver, [&](Behaviour& s) { s.OnCollisionEnter(c); });
        } else if (other.collider) {
            CallScripts(receiver, [&](Behaviour& s) { TellTrigger(d.kind, s, *other.collider); });
        }
    }
}

}  // namespace

// Runs in two passes. The first turns Bullet's manifolds into current, sorted and with one entry
// per pair. The second merges it with previous, the pairs known from the last step, which yields
// the events and the next previous. Deliver sends the events afterwards.
void PhysicsWorld::Impl::CollectPairs() {
    current.clear();
    int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        // A manifold without points means that only the bounds of the two overlap.
        if (points == 0) continue;
        auto* r0 = static_cast<PhysObject*>(m->getBody0()->getUserPointer());
        auto* r1 = static_cast<PhysObject*>(m->getBody1()->getUserPointer());
        if (!r0 || !r1 || r0 == r1) continue;
        btScalar minDistance = m->getContactPoint(0).getDistance();
        for (int p = 1; p < points; ++p)
            minDistance = std::min(minDistance, m->getContactPoint(p).getDistance());
        const btManifoldPoint& first = m->getContactPoint(0);
        int index0 = first.m_index0, index1 = first.m_index1;
        // The lower id goes first, so a pair gets the same key whichever way round Bullet reports
        // it. The child indices have to swap along with the records.
        if (r0->id > r1->id) {
            std::swap(r0, r1);
            std::swap(index0, index1);
        }
        PairEntry e;
        e.a = r0;
        e.b = r1;
        e.colA = ColliderOf(r0, index0);
        e.colB = ColliderOf(r1, index1);
        e.trigger = r0->kind == PhysKind::Trigger || r1->kind == PhysKind::Trigger;
        // Trigger callbacks pass the other collider by reference, so a pair lacking one, such as a
        // trigger and a ground, is skipped.
        if (e.trigger && (!e.colA || !e.colB)) continue;
        e.minDistance = static_cast<float>(minDistance);
        btVector3 at = first.getPositionWorldOnB();
        e.point = ToVec3(at);
        // The velocity of a as seen from b; Deliver negates it for the other side.
        e.relativeVelocity = ToVec3(VelocityAt(r0, at) - VelocityAt(r1, at));
        e.order = i;
        current.push_back(e);
    }
    std::sort(current.begin(), current.end(), EntryLess);
    // A compound meets another shape in one manifold per child: keep one entry per pair.
    size_t out = 0;
    // Equal keys are neighbours after the sort. Gaps of 0.01 and 0.002 leave one entry with 0.002,
    // which counts as touching; its colliders and point stay those of the first manifold.
    for (size_t i = 0; i < current.size(); ++i) {
        if (out > 0 && KeyEqual(current[out - 1], current[i])) {
            current[out - 1].minDistance = std::min(current[out - 1].minDistance, current[i].minDistance);
            continue;
        }
        current[out++] = current[i];
    }
    current.resize(out);

    events.clear();
    std::vector<PairEntry>& next = scratch;
    next.clear();
    size_t i = 0, j = 0;
    // Walks both sorted lists together. With trigger pairs P < Q < R, current {P, Q} and previous
    // {P, R} give Stay for P, Enter for Q if it touches, and Exit for R if both sides are live.
    while (i < current.size() || j < previous.size()) {
        bool takeNew = j == previous.size() || (i < current.size() && KeyLess(current[i], previous[j]));
        bool takeOld = i == current.size() || (j < previous.size() && KeyLess(previous[j], current[i]));
        if (takeNew) {
            const PairEntry& e = current[i++];
            // Left out of next as well, so the pair still counts as new in the following step. The
            // distance is not tested again once a pair has begun.
            if (e.minDistance > kTouchDistance) continue;
            events.push_back({e.trigger ? PhysEvent::Kind::Enter : PhysEvent::Kind::Contact, e});
            next.push_back(e);
        } else if (takeOld) {
            // A solid pair that parts gives no event; it is just not carried over, so touching
            // again later counts as a new contact.
            const PairEntry& e = previous[j++];
            // Leaving is told only when both are still there; a collider switched off leaves silently.
            if (e.trigger && SideLive(e.a, e.colA) && SideLive(e.b, e.colB))
                events.push_back({PhysEvent::Kind::Exit, e});
        } else {
            PairEntry e = current[i++];
            const PairEntry& was = previous[j++];
            // The touching colliders stay the ones the pair began with, while they are there.
            if (was.colA && SideLive(e.a, was.colA)) e.colA = was.colA;
            if (was.colB && SideLive(e.b, was.colB)) e.colB = was.colB;
            // A lasting solid contact is silent but must still go into next, or it would be
            // reported as new in the step after.
            if (e.trigger) events.push_back({PhysEvent::Kind::Stay, e});
            next.push_back(e);
        }
    }
    previous.swap(next);
}

// Resolves all events into plain objects before the first script runs, because scripts may remove
// the records that the events point to.
void PhysicsWorld::Impl::Deliver() {
    if (events.empty()) return;
    std::vector<Delivery> list;
    list.reserve(events.size());
    for (const PhysEvent& ev : events)
        list.push_back({ev.kind, SideOf(ev.pair.a, ev.pair.colA), SideOf(ev.pair.b, ev.pair.colB),
                        ev.pair.point, ev.pair.relativeVelocity});
    events.clear();
    for (const Delivery& d : list) {
        // Side a, the one with the lower id, hears first; the velocity changes sign for b.
        TellSide(d, d.a, d.b, d.relativeVelocity);
        TellSide(d, d.b, d.a, -d.relativeVelocity);
    }
}

// Forgets the pairs without an Exit, and has to run before a record is freed because the entries
// hold raw pointers to it. Whatever touches again later starts with a new Enter.
void PhysicsWorld::Impl::DropPairsOf(const PhysObject* p) {
    previous.erase(std::remove_if(previous.begin(), previous.end(),
                                  [&](const PairEntry& e) { return e.a == p || e.b == p; }),
                   previous.end());
}

// --- the user-interface layer

namespace {

bool Live2D(const Collider2D& c) {
    const GameObject& o = c.gameObject();
    return c.enabled && !o.destroyed() && o.activeInHierarchy();
}

// Compares upright rectangles by x and y only; rotation and depth play no part. Edges that merely
// meet do not overlap: two rectangles 100 wide at x = 0 and x = 100 give 100 < 100, which is
// false.
bool Overlap2D(const Collider2D& a, const Collider2D& b) {
    auto box = [](const Collider2D& c, Vec3& centre, Vec2& half) {
        centre = c.gameObject().transform().position();
        Vec3 s = c.gameObject().transform().lossyScale();
        half = {std::fabs(c.size.x * s.x) * 0.5f, std::fabs(c.size.y * s.y) * 0.5f};
    };
    Vec3 ca, cb;
    Vec2 ha, hb;
    box(a, ca, ha);
    box(b, cb, hb);
    return std::fabs(ca.x - cb.x) < ha.x + hb.x && std::fabs(ca.y - cb.y) < ha.y + hb.y;
}

}  // namespace

// Finds the overlapping rectangles, compares them with the step before and tells the scripts right
// away. There is no Stay here, only entering and leaving.
void PhysicsWorld::Impl::Step2D() {
    overlaps2DNow.clear();
    for (size_t i = 0; i < rects.size(); ++i) {
        const Collider2D& a = *rects[i].collider;
        if (!Live2D(a)) continue;
        for (size_t k = i + 1; k < rects.size(); ++k) {
            const Collider2D& b = *rects[k].collider;
            // At least one of the two has to be a trigger.
            if ((!a.isTrigger && !b.isTrigger) || !Live2D(b) || !Overlap2D(a, b)) continue;
            overlaps2DNow.emplace_back(std::min(rects[i].id, rects[k].id),
                                       std::max(rects[i].id, rects[k].id));
        }
    }
    // set_difference needs both lists sorted; overlaps2D already is, being this list from the step
    // before.
    std::sort(overlaps2DNow.begin(), overlaps2DNow.end());
    auto find = [&](uint64_t id) -> Collider2D* {
        for (const Rect2DRec& r : rects)
            if (r.id == id) return r.collider;
        return nullptr;
    };
    struct Change {
        bool enter;
        Collider2D* a;
        Collider2D* b;
    };
    std::vector<Change> changes;
    std::vector<std::pair<uint64_t, uint64_t>> entered, left;
    std::set_difference(overlaps2DNow.begin(), overlaps2DNow.end(), overlaps2D.begin(), overlaps2D.end(),
                        std::back_inserter(entered));
    std::set_difference(overlaps2D.begin(), overlaps2D.end(), overlaps2DNow.begin(), overlaps2DNow.end(),
                        std::back_inserter(left));
    // Leaving is queued ahead of entering, so scripts hear all exits of a step first.
    for (auto& [x, y] : left) {
        Collider2D* a = find(x);
        Collider2D* b = find(y);
        // As in 3D, a rectangle switched off or gone leaves silently.
        if (a && b && Live2D(*a) && Live2D(*b)) changes.push_back({false, a, b});
    }
    for (auto& [x, y] : entered) changes.push_back({true, find(x), find(y)});
    // Swapped before any script is called, so the remembered overlaps are already up to date
    // during the callbacks.
    overlaps2D.swap(overlaps2DNow);
    for (const Change& c : changes) {
        if (!c.a || !c.b) continue;
        auto tell = [&](Collider2D& me, Collider2D& other) {
            // A script called earlier in this loop may have destroyed the other object.
            if (other.gameObject().destroyed()) return;
            CallScripts(&me.gameObject(), [&](Behaviour& s) {
                if (c.enter)
                    s.OnTriggerEnter2D(other);
                else
                    s.OnTriggerExit2D(other);
            });
        };
        tell(*c.a, *c.b);
        tell(*c.b, *c.a);
    }
}

}  // namespace hg
