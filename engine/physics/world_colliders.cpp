// Colliders: their primitives, their place in a body's shape or as objects of their own (scenery and
// triggers), and the scene's changes to them before a step.
#include <algorithm>

#include "engine/physics/world_record.h"

namespace engine {

namespace {

constexpr float kTinyExtent = 1e-3f;  // metres: shapes scaled to nothing stay valid

}  // namespace

void WorldRecord::buildPrimitives(Collider* c, const glm::vec3& scale) {
  ColliderRecord& cr = *c->record_;
  std::vector<ColliderShape> parts;
  c->shapes(parts);
  cr.shapes.clear();
  cr.locals.clear();
  const glm::vec3 s = glm::abs(scale);
  for (const ColliderShape& p : parts) {
    std::unique_ptr<btCollisionShape> shape;
    switch (p.kind) {
      case ColliderShape::Kind::Box:
        shape = std::make_unique<btBoxShape>(toBt(glm::max(p.size * s * 0.5f, glm::vec3(kTinyExtent))));
        break;
      case ColliderShape::Kind::Sphere:
        shape = std::make_unique<btSphereShape>(std::max(p.radius * std::max({s.x, s.y, s.z}), kTinyExtent));
        break;
      case ColliderShape::Kind::Capsule: {
        const int d = std::clamp(p.direction, 0, 2);
        const float across = std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
        const float radius = std::max(p.radius * across, kTinyExtent);
        const float straight = std::max(p.height * s[d] - 2 * radius, 0.0f);
        if (d == 0) shape = std::make_unique<btCapsuleShapeX>(radius, straight);
        else if (d == 1) shape = std::make_unique<btCapsuleShape>(radius, straight);
        else shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
        break;
      }
    }
    shape->setUserPointer(&cr);
    cr.shapes.push_back(std::move(shape));
    cr.locals.push_back(btTransform(toBt(p.rotation), toBt(p.center * scale)));
  }
  cr.scale = scale;
}

void WorldRecord::detachCollider(Collider* c) {
  ColliderRecord& cr = *c->record_;
  if (!cr.inWorld) return;
  if (cr.object) {
    world.removeCollisionObject(cr.object.get());
    cr.object.reset();
    cr.compound.reset();
  }
  if (cr.owner) {
    BodyRecord& r = *cr.owner->record_;
    auto drop = [c](std::vector<Collider*>& list) {
      auto it = std::find(list.begin(), list.end(), c);
      if (it == list.end()) return false;
      list.erase(it);
      return true;
    };
    drop(r.triggers);
    if (drop(r.solids)) {
      // The body must not keep pointing at shapes that are about to go.
      if (r.inWorld) world.removeRigidBody(r.body.get());
      r.body->setCollisionShape(r.emptyShape.get());
      r.compound.reset();
      if (r.inWorld) world.addRigidBody(r.body.get());
      r.shapeDirty = true;
    }
  }
  cr.inWorld = false;
}

void WorldRecord::setOwner(Collider* c, RigidBody* body) {
  ColliderRecord& cr = *c->record_;
  if (cr.owner == body) return;
  if (cr.owner) {
    std::vector<Collider*>& list = cr.owner->record_->owned;
    list[cr.ownedSlot] = list.back();
    list[cr.ownedSlot]->record_->ownedSlot = cr.ownedSlot;
    list.pop_back();
  }
  cr.owner = body;
  if (body) {
    cr.ownedSlot = body->record_->owned.size();
    body->record_->owned.push_back(c);
  }
}

void WorldRecord::syncStandalone(Collider* c) {
  ColliderRecord& cr = *c->record_;
  RigidBody* body = cr.owner;
  cr.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *cr.object;
  if (cr.shapes.size() == 1 && cr.locals.front() == btTransform::getIdentity()) {
    o.setCollisionShape(cr.shapes.front().get());
  } else {
    cr.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(cr.shapes.size()));
    for (std::size_t i = 0; i < cr.shapes.size(); ++i) cr.compound->addChildShape(cr.locals[i], cr.shapes[i].get());
    o.setCollisionShape(cr.compound.get());
  }
  cr.tag = ObjectTag{body, c, layerBit(cr.layer), owner.layerCollisionMask(cr.layer), c->isTrigger()};
  o.setUserPointer(&cr.tag);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | btCollisionObject::CF_STATIC_OBJECT;
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  if (body) {
    cr.inNode = relativePose(c->node(), body->node());
    const BodyRecord& r = *body->record_;
    o.setWorldTransform(r.body->getWorldTransform() * r.offset.inverse() * cr.inNode);
  } else {
    o.setWorldTransform(nodePose(c->node()));
  }
  // Triggers are always looked at; still scenery rests with the bodies asleep on it.
  if (c->isTrigger()) o.forceActivationState(DISABLE_DEACTIVATION);
  else o.forceActivationState(ISLAND_SLEEPING);
  world.addCollisionObject(&o);
}

void WorldRecord::syncColliders() {
  for (Collider* c : colliders.all) {
    ColliderRecord& cr = *c->record_;
    RigidBody* body = cr.owner;
    Chain ch = chainOf(c->node(), body ? &body->node() : nullptr);
    bool moved = ch.signature != cr.signature;
    if (moved || structureChanged) {
      RigidBody* now = c->attachedRigidbody();
      if (now != body) {
        body = now;
        ch = chainOf(c->node(), body ? &body->node() : nullptr);
      }
    }
    const bool ownerIn = !body || body->record_->inWorld;
    const bool want = ch.active && c->enabled() && !c->destroyPending() && ownerIn;
    if (!want) {
      if (cr.inWorld) {
        detachCollider(c);
        forgetPairsOf(c);
      }
      setOwner(c, body);
      cr.signature = ch.signature;
      continue;
    }
    // A moved body (or one of its parents) may have changed this collider's scale.
    const bool ownerMoved = body && body->record_->chain.signature != body->record_->signature;
    const glm::vec3 scale = moved || ownerMoved || cr.dirty || !cr.inWorld ? c->node().lossyScale() : cr.scale;
    const int layer = c->node().layer();
    const bool rebuild = !cr.inWorld || cr.dirty || body != cr.owner || scale != cr.scale || layer != cr.layer;
    if (rebuild) {
      detachCollider(c);
      setOwner(c, body);
      cr.layer = layer;
      buildPrimitives(c, scale);
      if (body && !c->isTrigger()) {
        BodyRecord& r = *body->record_;
        r.solids.insert(std::upper_bound(r.solids.begin(), r.solids.end(), c,
                                         [](Collider* a, Collider* b) { return a->record_->serial < b->record_->serial; }),
                        c);
        r.shapeDirty = true;
      } else {
        if (body) body->record_->triggers.push_back(c);
        syncStandalone(c);
      }
      cr.inWorld = true;
      cr.dirty = false;
    } else if (moved) {
      if (body && !c->isTrigger()) {
        body->record_->shapeDirty = true;  // its place in the body's shape changed
      } else if (body) {
        cr.inNode = relativePose(c->node(), body->node());
      } else {
        cr.object->setWorldTransform(nodePose(c->node()));
        world.updateSingleAabb(cr.object.get());
      }
    }
    if (cr.materialDirty) {
      colliders.materialChanged = true;
      cr.materialDirty = false;
    }
    cr.signature = ch.signature;
  }
}

}  // namespace engine
