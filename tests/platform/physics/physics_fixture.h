/*
 * Gives a physics test its own engine with a running scene, and a reference to that engine's
 * physics world. Contact recorders report through one global pointer, which the fixture aims at
 * its own list for as long as it lives. A test places volumes, steps the engine so that contacts
 * are delivered, then takes the list and compares it with the expected lines.
 */
#pragma once
// A running scene with helpers to place volumes, and a recorder that writes every contact
// callback it hears as "<object> enter <other object>" into the fixture's journal.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace tw::physics_test {

inline std::vector<std::string>* journal = nullptr;

class ContactRecorder : public Component {
 public:
  std::function<void(Collider&)> onEnter;
  std::function<void(Collider&)> onExit;

  void OnTriggerEnter(Collider& other) override {
    // The line is written before the hook runs, so a hook that destroys the other object cannot
    // spoil the name read here.
    Note("enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override {
    Note("exit", other);
    if (onExit) onExit(other);
  }

 private:
  void Note(const char* what, Collider& other) {
    if (journal) journal->push_back(GetGameObject().Name() + " " + what + " " + other.GetGameObject().Name());
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : scene(engine.Scenes().CreateRunningScene("Test")), world(engine.System<PhysicsWorld>()) {
    journal = &lines;
  }
  // Cleared before the members go: lines is destroyed ahead of the engine, so a contact heard
  // during engine teardown would otherwise write into a dead vector.
  ~PhysicsTest() override { journal = nullptr; }

  /// One frame of exactly one physics step.
  void Step() { engine.Frame(Time::FixedDeltaTime()); }

  GameObject* Object(const std::string& name, Vector3 position, GameObject* parent = nullptr) {
    GameObject* g = scene.CreateObject(name, parent);
    g->GetTransform().SetPosition(position);
    return g;
  }
  BoxCollider* Box(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
    GameObject* g = Object(name, position);
    auto* box = g->AddComponent<BoxCollider>(size);
    box->SetIsTrigger(trigger);
    return box;
  }
  SphereCollider* Ball(const std::string& name, Vector3 position, float radius, bool trigger = false) {
    GameObject* g = Object(name, position);
    auto* ball = g->AddComponent<SphereCollider>(radius);
    ball->SetIsTrigger(trigger);
    return ball;
  }
  /// The journal since the last call.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }

  // Must stay declared ahead of scene and world, which are references obtained from it in the
  // constructor's initialiser list.
  Engine engine;
  Scene& scene;
  PhysicsWorld& world;
  std::vector<std::string> lines;
};

}  // namespace tw::physics_test
