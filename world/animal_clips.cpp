#include "world/animal_clips.h"

#include <string>

#include "platform/anim/animator.h"
#include "platform/anim/procedural_clips.h"

namespace tidewater {
namespace {

using C = tw::PoseChannel;
using tw::Vector3;
using tw::Vector3Curve;
using Clip = std::shared_ptr<tw::AnimationClip>;

Vector3 X(float degrees) { return {degrees, 0, 0}; }
Vector3 Y(float up) { return {0, up, 0}; }
Vector3 Z(float degrees) { return {0, 0, degrees}; }

// A swing of `degrees` about x that starts forward (a foot ahead of its hip) and passes back.
Vector3Curve Swing(float degrees, bool forwardFirst) {
  const float s = forwardFirst ? -degrees : degrees;
  return {{0, X(s)}, {0.5f, X(-s)}, {1, X(s)}};
}

// Up by `height` twice a cycle, lowest as each foot lands.
Vector3Curve Bob(float height) { return {{0, Y(0)}, {0.25f, Y(height)}, {0.5f, Y(0)}, {0.75f, Y(height)}, {1, Y(0)}}; }

// A foot lifted as it swings through in the first (or second) half of the cycle.
Vector3Curve Lift(float height, bool firstHalf) {
  if (firstHalf) return {{0, Y(0)}, {0.25f, Y(height)}, {0.5f, Y(0)}, {1, Y(0)}};
  return {{0, Y(0)}, {0.5f, Y(0)}, {0.75f, Y(height)}, {1, Y(0)}};
}

Clip ChickStep(const char* name, float duration, float legSwing, float bob, float flap, float lean) {
  auto clip = std::make_shared<tw::AnimationClip>(name, duration, true);
  clip->AddTrack("LegL", C::Rotation, Swing(legSwing, true));
  clip->AddTrack("LegR", C::Rotation, Swing(legSwing, false));
  clip->AddTrack("LegL", C::Position, Lift(0.02f, false));
  clip->AddTrack("LegR", C::Position, Lift(0.02f, true));
  // The body, head, wings and tail are not children of one another: they bob together.
  for (const char* rider : {"Body", "WingL", "WingR", "Tail"}) clip->AddTrack(rider, C::Position, Bob(bob));
  clip->AddTrack("Body", C::Rotation,
                 {{0, Vector3(lean, 0, 4)},
                  {0.25f, Vector3(lean, 0, 0)},
                  {0.5f, Vector3(lean, 0, -4)},
                  {0.75f, Vector3(lean, 0, 0)},
                  {1, Vector3(lean, 0, 4)}});
  // A chick's head thrusts forward with each step and holds back while the body catches up.
  clip->AddTrack("Head", C::Position,
                 {{0, Vector3(0, 0, 0.025f)},
                  {0.25f, Vector3(0, bob, -0.01f)},
                  {0.5f, Vector3(0, 0, 0.025f)},
                  {0.75f, Vector3(0, bob, -0.01f)},
                  {1, Vector3(0, 0, 0.025f)}});
  clip->AddTrack("Head", C::Rotation, {{0, X(8)}, {0.25f, X(-4)}, {0.5f, X(8)}, {0.75f, X(-4)}, {1, X(8)}});
  clip->AddTrack("WingL", C::Rotation, {{0, Z(0)}, {0.25f, Z(-flap)}, {0.5f, Z(0)}, {0.75f, Z(-flap)}, {1, Z(0)}});
  clip->AddTrack("WingR", C::Rotation, {{0, Z(0)}, {0.25f, Z(flap)}, {0.5f, Z(0)}, {0.75f, Z(flap)}, {1, Z(0)}});
  clip->AddTrack("Tail", C::Rotation, {{0, Vector3(0, 10, 0)}, {0.5f, Vector3(0, -10, 0)}, {1, Vector3(0, 10, 0)}});
  return clip;
}

Clip ChickPeck() {
  auto clip = std::make_shared<tw::AnimationClip>("Peck", 1.6f, true);
  // Down to the ground twice in quick succession, then a look up while it swallows.
  clip->AddTrack("Head", C::Rotation,
                 {{0, X(0)}, {0.15f, X(60)}, {0.25f, X(35)}, {0.35f, X(62)}, {0.5f, X(0)}, {0.7f, X(-10)}, {1, X(0)}});
  clip->AddTrack("Head", C::Position,
                 {{0, Vector3(0, 0, 0)},
                  {0.15f, Vector3(0, -0.1f, 0.05f)},
                  {0.25f, Vector3(0, -0.06f, 0.03f)},
                  {0.35f, Vector3(0, -0.1f, 0.05f)},
                  {0.5f, Vector3(0, 0, 0)},
                  {1, Vector3(0, 0, 0)}});
  clip->AddTrack("Body", C::Rotation, {{0, X(0)}, {0.15f, X(16)}, {0.35f, X(16)}, {0.5f, X(0)}, {1, X(0)}});
  clip->AddTrack("Tail", C::Rotation, {{0, X(0)}, {0.15f, X(-20)}, {0.35f, X(-20)}, {0.5f, X(0)}, {1, X(0)}});
  return clip;
}

Clip ChickLook() {
  auto clip = std::make_shared<tw::AnimationClip>("Look", 2.0f, true);
  // A glance to one side with the head cocked, back, then to the other, with a shake of the wings.
  clip->AddTrack("Head", C::Rotation,
                 {{0, Vector3(0, 0, 0)},
                  {0.15f, Vector3(-8, 55, 12)},
                  {0.4f, Vector3(-8, 55, 12)},
                  {0.5f, Vector3(0, 0, 0)},
                  {0.65f, Vector3(-8, -55, -12)},
                  {0.9f, Vector3(-8, -55, -12)},
                  {1, Vector3(0, 0, 0)}});
  clip->AddTrack("WingL", C::Rotation, {{0, Z(0)}, {0.45f, Z(0)}, {0.5f, Z(-25)}, {0.55f, Z(0)}, {1, Z(0)}});
  clip->AddTrack("WingR", C::Rotation, {{0, Z(0)}, {0.45f, Z(0)}, {0.5f, Z(25)}, {0.55f, Z(0)}, {1, Z(0)}});
  clip->AddTrack("Tail", C::Rotation,
                 {{0, Vector3(0, 0, 0)}, {0.2f, Vector3(0, 15, 0)}, {0.7f, Vector3(0, -15, 0)}, {1, Vector3(0, 0, 0)}});
  return clip;
}

Clip CowStep(const char* name, float duration, float legSwing, float bob, float nod, float tailUp) {
  auto clip = std::make_shared<tw::AnimationClip>(name, duration, true);
  // Diagonal pairs step together: front left with back right, then the other two.
  clip->AddTrack("LegFL", C::Rotation, Swing(legSwing, true));
  clip->AddTrack("LegBR", C::Rotation, Swing(legSwing, true));
  clip->AddTrack("LegFR", C::Rotation, Swing(legSwing, false));
  clip->AddTrack("LegBL", C::Rotation, Swing(legSwing, false));
  for (const char* rider : {"Body", "Head", "Tail"}) clip->AddTrack(rider, C::Position, Bob(bob));
  clip->AddTrack("Body", C::Rotation, {{0, Z(2)}, {0.5f, Z(-2)}, {1, Z(2)}});
  clip->AddTrack("Head", C::Rotation, {{0, X(nod)}, {0.25f, X(-nod)}, {0.5f, X(nod)}, {0.75f, X(-nod)}, {1, X(nod)}});
  clip->AddTrack("Tail", C::Rotation,
                 {{0, Vector3(-tailUp, 0, 8)}, {0.5f, Vector3(-tailUp, 0, -8)}, {1, Vector3(-tailUp, 0, 8)}});
  return clip;
}

Clip CowGraze() {
  auto clip = std::make_shared<tw::AnimationClip>("Graze", 3.2f, true);
  // The head goes down to the grass, chews there a while and comes up again.
  clip->AddTrack("Head", C::Rotation,
                 {{0, Vector3(0, 0, 0)},
                  {0.2f, Vector3(48, 0, 0)},
                  {0.35f, Vector3(45, 0, 4)},
                  {0.5f, Vector3(48, 0, -4)},
                  {0.65f, Vector3(45, 0, 4)},
                  {0.8f, Vector3(48, 0, 0)},
                  {1, Vector3(0, 0, 0)}});
  clip->AddTrack("Head", C::Position,
                 {{0, Vector3(0, 0, 0)},
                  {0.2f, Vector3(0, -0.16f, 0.04f)},
                  {0.8f, Vector3(0, -0.16f, 0.04f)},
                  {1, Vector3(0, 0, 0)}});
  clip->AddTrack("Tail", C::Rotation, {{0, Z(0)}, {0.3f, Z(10)}, {0.6f, Z(-10)}, {1, Z(0)}});
  return clip;
}

Clip CowSwish() {
  auto clip = std::make_shared<tw::AnimationClip>("Swish", 1.8f, true);
  clip->AddTrack("Tail", C::Rotation,
                 {{0, Z(0)}, {0.15f, Z(38)}, {0.35f, Z(-38)}, {0.55f, Z(30)}, {0.75f, Z(-20)}, {1, Z(0)}});
  // A look round at the flank the tail swats, and a breath.
  clip->AddTrack(
      "Head", C::Rotation,
      {{0, Vector3(0, 0, 0)}, {0.25f, Vector3(-5, 28, 0)}, {0.7f, Vector3(-5, 28, 0)}, {1, Vector3(0, 0, 0)}});
  clip->AddTrack("Body", C::Scale, {{0, Vector3(0, 0, 0)}, {0.5f, Vector3(0.03f, 0.03f, 0)}, {1, Vector3(0, 0, 0)}});
  return clip;
}

Clip FigureLookAbout() {
  auto clip = std::make_shared<tw::AnimationClip>("LookAbout", 2.4f, true);
  clip->AddTrack("Head", C::Rotation,
                 {{0, Vector3(0, 0, 0)},
                  {0.2f, Vector3(-4, 40, 0)},
                  {0.45f, Vector3(-4, 40, 0)},
                  {0.55f, Vector3(0, 0, 0)},
                  {0.7f, Vector3(-4, -40, 0)},
                  {0.9f, Vector3(-4, -40, 0)},
                  {1, Vector3(0, 0, 0)}});
  clip->AddTrack(
      "Body", C::Rotation,
      {{0, Vector3(0, 0, 0)}, {0.25f, Vector3(0, 10, 0)}, {0.7f, Vector3(0, -10, 0)}, {1, Vector3(0, 0, 0)}});
  // Hands on the hips while looking round.
  clip->AddTrack("ArmL", C::Rotation, {{0, Z(0)}, {0.15f, Z(-25)}, {0.85f, Z(-25)}, {1, Z(0)}});
  clip->AddTrack("ArmR", C::Rotation, {{0, Z(0)}, {0.15f, Z(25)}, {0.85f, Z(25)}, {1, Z(0)}});
  return clip;
}

}  // namespace

std::shared_ptr<const tw::AnimationClip> AnimalClips::Walk(AnimalKind kind) {
  switch (kind) {
    case AnimalKind::Chick:
      return ChickStep("Walk", 0.4f, 32, 0.02f, 6, 4);
    case AnimalKind::Cow:
      return CowStep("Walk", 1.0f, 20, 0.015f, 4, 0);
    case AnimalKind::Npc:
      break;
  }
  return tw::ProceduralClips::Walk();
}

std::shared_ptr<const tw::AnimationClip> AnimalClips::Run(AnimalKind kind) {
  switch (kind) {
    case AnimalKind::Chick:
      return ChickStep("Run", 0.24f, 48, 0.035f, 55, 14);
    case AnimalKind::Cow:
      return CowStep("Run", 0.5f, 34, 0.04f, 8, 35);
    case AnimalKind::Npc:
      break;
  }
  return tw::ProceduralClips::Walk();
}

std::shared_ptr<const tw::AnimationClip> AnimalClips::Idle(AnimalKind kind, int id) {
  switch (kind) {
    case AnimalKind::Chick:
      return id == 0 ? ChickPeck() : ChickLook();
    case AnimalKind::Cow:
      return id == 0 ? CowGraze() : CowSwish();
    case AnimalKind::Npc:
      break;
  }
  return id == 0 ? tw::ProceduralClips::Idle() : FigureLookAbout();
}

std::shared_ptr<tw::AnimatorController> AnimalController(AnimalKind kind) {
  auto controller = std::make_shared<tw::AnimatorController>();
  controller->AddBool("Walk").AddBool("Run").AddInt("IdleId").AddBool("Move");
  const std::string idle(AnimalClips::kIdle), idle0(AnimalClips::kIdle0), idle1(AnimalClips::kIdle1);
  const std::string walk(AnimalClips::kWalk), run(AnimalClips::kRun);
  // The picking state holds the rest pose for the frame it takes to read the new "IdleId".
  controller->AddState(idle, nullptr);
  controller->AddState(idle0, AnimalClips::Idle(kind, 0));
  controller->AddState(idle1, AnimalClips::Idle(kind, 1));
  controller->AddState(walk, AnimalClips::Walk(kind));
  // A townsperson has no run of its own: its walk, hurried.
  controller->AddState(run, AnimalClips::Run(kind), kind == AnimalKind::Npc ? 1.8f : 1.0f);
  controller->SetDefaultState(idle);
  controller->AddAnyStateTransition(run).When("Run", true).CrossFade(0.1f);
  controller->AddAnyStateTransition(walk).When("Walk", true).When("Run", false).CrossFade(0.12f);
  controller->AddTransition(idle, idle0).When("IdleId", tw::ConditionMode::Equals, 0).CrossFade(0.15f);
  controller->AddTransition(idle, idle1).When("IdleId", tw::ConditionMode::Equals, 1).CrossFade(0.15f);
  for (const std::string& each : {idle0, idle1}) controller->AddTransition(each, idle).ExitTime(1.0f);
  for (const std::string& move : {walk, run}) {
    controller->AddTransition(move, idle).When("Walk", false).When("Run", false).CrossFade(0.15f);
  }
  return controller;
}

void AnimalStates::OnStateEnter(tw::Animator& animator, std::string_view state) {
  if (state != AnimalClips::kIdle) return;
  if (!seeded_) {
    state_ = seed == 0 ? 1 : seed;
    seeded_ = true;
  }
  // A small generator of its own: xorshift, enough to pick one of two clips.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  animator.SetInt("IdleId", static_cast<int>((state_ >> 7) & 1u));
}

void AnimalStates2::OnStateEnter(tw::Animator& animator, std::string_view state) {
  if (state == AnimalClips::kWalk || state == AnimalClips::kRun) animator.SetBool("Move", true);
}

}  // namespace tidewater
