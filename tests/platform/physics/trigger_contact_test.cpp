#include <functional>
#include <string>
#include <vector>

#include "tests/platform/physics/physics_fixture.h"

namespace tw::physics_test {
namespace {

using Lines = std::vector<std::string>;

class TriggerContactTest : public PhysicsTest {
 protected:
  // A trigger zone at the origin and a solid player ball outside it, both recording.
  void SetUpZoneAndPlayer() {
    zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->GetGameObject().SetTag("Shop");
    zone->GetGameObject().AddComponent<ContactRecorder>();
    player = Ball("Player", {5, 0, 0}, 0.5f);
    player->GetGameObject().SetTag("Player");
    player->GetGameObject().AddComponent<ContactRecorder>();
  }
  void MovePlayer(Vector3 p) { player->GetTransform().SetPosition(p); }

  BoxCollider* zone = nullptr;
  SphereCollider* player = nullptr;
};

TEST_F(TriggerContactTest, WalkingInAndOutGivesOneEnterAndOneExitOnBothSides) {
  SetUpZoneAndPlayer();
  std::vector<std::string> tagsSeenByPlayer;
  player->GetGameObject().GetComponent<ContactRecorder>()->onEnter = [&](Collider& other) {
    tagsSeenByPlayer.push_back(other.Tag());
  };
  Step();
  EXPECT_TRUE(Take().empty());

  MovePlayer({0.8f, 0, 0});
  EXPECT_TRUE(Take().empty()) << "contacts change only in a physics step";
  Step();
  EXPECT_EQ(Take(), (Lines{"Zone enter Player", "Player enter Zone"}));
  EXPECT_EQ(tagsSeenByPlayer, (std::vector<std::string>{"Shop"}));
  EXPECT_TRUE(world.InContact(*zone, *player));

  for (int i = 0; i < 5; ++i) Step();
  EXPECT_TRUE(Take().empty()) << "staying inside reports nothing more";

  MovePlayer({1.5f, 0, 0});  // the ball now only touches the face: outside
  Step();
  EXPECT_EQ(Take(), (Lines{"Zone exit Player", "Player exit Zone"}));
  EXPECT_EQ(world.ContactCount(), 0u);
}

TEST_F(TriggerContactTest, OnlyATriggerMeetingAVolumeOfAnotherObjectMakesAContact) {
  // Two solids overlapping, and triggers sharing an object (or a parent) with a solid, stay silent
  // among themselves; a trigger meets the triggers and solids of others alike.
  BoxCollider* floor = Box("Floor", {0, 0, 0}, {10, 1, 10});
  floor->GetGameObject().AddComponent<ContactRecorder>();
  BoxCollider* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->GetGameObject().AddComponent<ContactRecorder>();
  auto* ownTrigger = crate->GetGameObject().AddComponent<SphereCollider>(2.0f);
  ownTrigger->SetIsTrigger(true);
  GameObject* handle = crate->GetGameObject().CreateChild("Handle");
  handle->AddComponent<ContactRecorder>();
  handle->AddComponent<BoxCollider>(Vector3{0.2f, 0.2f, 0.2f})->SetIsTrigger(true);
  BoxCollider* sensor = Box("Sensor", {3, 0, 0}, {1, 1, 1}, true);
  sensor->GetGameObject().AddComponent<ContactRecorder>();
  BoxCollider* otherSensor = Box("OtherSensor", {3.5f, 0, 0}, {1, 1, 1}, true);
  otherSensor->GetGameObject().AddComponent<ContactRecorder>();
  Step();
  EXPECT_EQ(Take(), (Lines{"Floor enter Crate", "Crate enter Floor",  // the crate's trigger, not its box
                           "Floor enter Handle", "Handle enter Floor", "Floor enter Sensor", "Sensor enter Floor",
                           "Floor enter OtherSensor", "OtherSensor enter Floor", "Sensor enter OtherSensor",
                           "OtherSensor enter Sensor"}));
  EXPECT_TRUE(world.InContact(*floor, *ownTrigger));
  EXPECT_FALSE(world.InContact(*floor, *crate));
  EXPECT_FALSE(world.InContact(*crate, *ownTrigger));
}

// Every way of hiding either side ends the contact at the next step, heard by both sides; showing
// it again starts a new one at the next step.
TEST_F(TriggerContactTest, HidingEitherSideEndsTheContactAndShowingItStartsANewOne) {
  struct Case {
    const char* name;
    std::function<void(bool visible)> set;
  };
  const Case cases[] = {
      {"zone volume disabled", [this](bool v) { zone->SetEnabled(v); }},
      {"zone object deactivated", [this](bool v) { zone->GetGameObject().SetActive(v); }},
      {"player volume disabled", [this](bool v) { player->SetEnabled(v); }},
      {"player's parent deactivated",
       [this](bool v) {
         GameObject* parent = player->GetGameObject().Parent();
         if (!parent) {
           parent = scene.CreateObject("Holder");
           player->GetGameObject().SetParent(parent);
         }
         parent->SetActive(v);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < scene.RootCount(); ++i) Scene::Destroy(scene.Root(i));
    Step();
    Take();
    SetUpZoneAndPlayer();
    MovePlayer({0, 0, 0});
    Step();
    ASSERT_EQ(Take(), (Lines{"Zone enter Player", "Player enter Zone"}));

    c.set(false);
    EXPECT_TRUE(Take().empty()) << "nothing is delivered outside a step";
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone exit Player", "Player exit Zone"}));
    Step();
    EXPECT_TRUE(Take().empty());

    c.set(true);
    EXPECT_TRUE(Take().empty());
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone enter Player", "Player enter Zone"}));
  }
}

TEST_F(TriggerContactTest, ExitsComeBeforeEntersAndEachListFollowsCreationOrder) {
  // Creation order: Walker, A, B, C, Runner.
  auto* walker = Ball("Walker", {0, 0, 0}, 0.4f);
  walker->GetGameObject().AddComponent<ContactRecorder>();
  for (const char* name : {"A", "B", "C"}) {
    const float x = name[0] == 'A' ? 0.0f : (name[0] == 'B' ? 10.0f : 20.0f);
    Box(name, {x, 0, 0}, {2, 2, 2}, true)->GetGameObject().AddComponent<ContactRecorder>();
  }
  auto* runner = Ball("Runner", {20, 0, 0}, 0.4f);
  runner->GetGameObject().AddComponent<ContactRecorder>();
  Step();
  EXPECT_EQ(Take(), (Lines{"Walker enter A", "A enter Walker", "C enter Runner", "Runner enter C"}));

  // Re-enabling shuffles the world's internal list; the order must not depend on it.
  scene.Find("A")->GetComponent<BoxCollider>()->SetEnabled(false);
  scene.Find("A")->GetComponent<BoxCollider>()->SetEnabled(true);

  // In one step: the runner leaves C for A, the walker leaves A for B.
  runner->GetTransform().SetPosition({0, 0, 0});
  walker->GetTransform().SetPosition({10, 0, 0});
  Step();
  EXPECT_EQ(Take(), (Lines{"Walker exit A", "A exit Walker", "C exit Runner", "Runner exit C", "Walker enter B",
                           "B enter Walker", "A enter Runner", "Runner enter A"}));
}

TEST_F(TriggerContactTest, AHandlerDestroyingTheOtherObjectSilencesItAndEndsTheContactOnce) {
  SetUpZoneAndPlayer();
  // A pickup: the zone swallows whatever enters it.
  zone->GetGameObject().GetComponent<ContactRecorder>()->onEnter = [](Collider& other) {
    Scene::Destroy(&other.GetGameObject());
  };
  Ref<GameObject> playerObject(&player->GetGameObject());
  MovePlayer({0, 0, 0});
  Step();
  EXPECT_TRUE(playerObject.IsDestroyed());
  // The player, destroyed before its turn, hears nothing; the zone hears the exit as the player's
  // volume is torn down, and never again.
  EXPECT_EQ(Take(), (Lines{"Zone enter Player", "Zone exit Player"}));
  Step();
  Step();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world.ContactCount(), 0u);
}

TEST_F(TriggerContactTest, DestroyingAVolumeEndsItsContactsWhileItIsStillReadable) {
  SetUpZoneAndPlayer();
  MovePlayer({0, 0, 0});
  Step();
  Take();
  std::string exitedTag;
  player->GetGameObject().GetComponent<ContactRecorder>()->onExit = [&](Collider& other) { exitedTag = other.Tag(); };
  Scene::Destroy(&zone->GetGameObject());
  engine.Frame(0.001f);  // a frame without a physics step: the flush at its end tears the zone down
  EXPECT_EQ(Take(), (Lines{"Player exit Zone"}));
  EXPECT_EQ(exitedTag, "Shop");
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerContactTest, DestroyingOnlyTheVolumeStillTellsItsOwnObject) {
  SetUpZoneAndPlayer();
  MovePlayer({0, 0, 0});
  Step();
  Take();
  Scene::Destroy(zone);
  Step();
  EXPECT_EQ(Take(), (Lines{"Zone exit Player", "Player exit Zone"}));
}

TEST_F(TriggerContactTest, AHandlerDisablingItsOwnVolumeGetsTheExitAtTheNextStep) {
  SetUpZoneAndPlayer();
  player->GetGameObject().GetComponent<ContactRecorder>()->onEnter = [this](Collider&) { player->SetEnabled(false); };
  MovePlayer({0, 0, 0});
  Step();
  // The zone still hears the enter of this step: the step's changes were fixed before delivery.
  EXPECT_EQ(Take(), (Lines{"Zone enter Player", "Player enter Zone"}));
  Step();
  EXPECT_EQ(Take(), (Lines{"Zone exit Player", "Player exit Zone"}));
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerContactTest, VolumesMadeOrMovedByAHandlerCountFromTheNextStep) {
  SetUpZoneAndPlayer();
  zone->GetGameObject().GetComponent<ContactRecorder>()->onEnter = [this](Collider& other) {
    // Spawn a second zone around the visitor and push the visitor out of this one.
    BoxCollider* echo = Box("Echo", other.GetTransform().Position() + Vector3{4, 0, 0}, {2, 2, 2}, true);
    echo->GetGameObject().AddComponent<ContactRecorder>();
    other.GetTransform().Translate({4, 0, 0});
  };
  MovePlayer({0, 0, 0});
  Step();
  EXPECT_EQ(Take(), (Lines{"Zone enter Player", "Player enter Zone"}));
  Step();
  EXPECT_EQ(Take(), (Lines{"Zone exit Player", "Player exit Zone", "Player enter Echo", "Echo enter Player"}));
}

TEST_F(TriggerContactTest, TeleportingThroughAZoneBetweenStepsIsNotSeen) {
  SetUpZoneAndPlayer();
  Step();
  MovePlayer({0, 0, 0});
  engine.Frame(0.001f);
  MovePlayer({-5, 0, 0});
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerContactTest, ContactsFollowRotationAndScaleOfParents) {
  // A long thin zone turned a quarter about y lies along z; a parent's scale stretches it.
  GameObject* holder = Object("Holder", {0, 0, 0});
  holder->GetTransform().SetLocalScale({2, 2, 2});
  GameObject* zoneObject = Object("Zone", {0, 0, 0}, holder);
  zoneObject->GetTransform().SetLocalEulerAngles({0, 90, 0});
  zoneObject->AddComponent<BoxCollider>(Vector3{4, 1, 0.5f})->SetIsTrigger(true);
  zoneObject->AddComponent<ContactRecorder>();
  Ball("Player", {0, 0, 3.5f}, 0.25f)->GetGameObject().AddComponent<ContactRecorder>();
  Ball("Outsider", {2, 0, 0}, 0.25f)->GetGameObject().AddComponent<ContactRecorder>();
  Step();
  EXPECT_EQ(Take(), (Lines{"Zone enter Player", "Player enter Zone"}));
}

TEST_F(TriggerContactTest, CopiesOfAVolumeJoinTheWorldOnTheirOwn) {
  SetUpZoneAndPlayer();
  MovePlayer({0, 0, 0});
  Step();
  Take();
  // The player walks on to where a copy of the live zone and a copy of a detached template stand:
  // each copy is a volume of its own, created after the player.
  MovePlayer({10, 0, 0});
  GameObject* copy = scene.Instantiate(zone->GetGameObject());
  copy->SetName("Copy");
  copy->GetTransform().SetPosition({10, 0, 0});
  auto prefab = GameObject::CreateDetached("Prefab");
  prefab->AddComponent<SphereCollider>(1.0f)->SetIsTrigger(true);
  prefab->AddComponent<ContactRecorder>();
  prefab->GetTransform().SetPosition({10, 0, 0});
  scene.Instantiate(*prefab);
  EXPECT_EQ(world.ColliderCount(), 4u) << "the template itself never joins";
  Step();
  EXPECT_EQ(Take(), (Lines{"Zone exit Player", "Player exit Zone", "Player enter Copy", "Copy enter Player",
                           "Player enter Prefab", "Prefab enter Player", "Copy enter Prefab", "Prefab enter Copy"}));
  EXPECT_TRUE(world.InContact(*copy->GetComponent<BoxCollider>(), *player));
}

TEST_F(TriggerContactTest, UnloadingTheSceneEndsContactsWithoutCallbacks) {
  SetUpZoneAndPlayer();
  MovePlayer({0, 0, 0});
  Step();
  Take();
  engine.Scenes().Register("Next", [](Scene&) {});
  ASSERT_TRUE(engine.Scenes().LoadScene("Next"));
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(world.ContactCount(), 0u);
  EXPECT_EQ(world.ColliderCount(), 0u);
  Step();
}

}  // namespace
}  // namespace tw::physics_test
