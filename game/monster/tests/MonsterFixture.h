/*
 * Tests call BuildLevel once, then run frames and inspect the pointers it filled in. It makes the
 * objects first, wires them to each other, then hands them to the hub. The death camera and the
 * tension manager stay inactive until that wiring is complete, so their cycle cannot start on
 * half-set fields. The monster stays inactive until the tension cycle brings it or PlaceMonster
 * puts it somewhere by hand.
 */
#pragma once
// A small level built in code for the monster's tests: a 40 x 40 m walkable floor, an
// optional wall, the level hub, a player rig (body, head, death camera with its falling body)
// and a capsule monster with a navigation agent, senses, brain, mouth and step sources, a
// contact trigger and a tiny animator (moving and attacking states raising the step and attack
// events), plus the hospital's tension manager with short delays.
#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcess.h"
#include "game/core/GameLayers.h"
#include "game/core/tests/HubFixture.h"
#include "game/death/HospitalDeathAnimation.h"
#include "game/monster/DuzadArizevBase.h"
#include "game/monster/EnemySense.h"
#include "game/monster/THHospitalManager.h"

namespace lurk {

class MonsterTest : public HubTest {
 protected:
  static constexpr int PLAYER_LAYER = 2;

  // The fixed seed makes random picks, such as wander delays and radii, repeat from run to run.
  // The engine gets the address of a member of this class, which is destroyed before the inherited
  // engine, so the destructor has to take it out again.
  MonsterTest() {
    Random::Seed(7);
    engine->AddSystem(&animation);
  }
  ~MonsterTest() override { engine->RemoveSystem(&animation); }

  // `size` is the full extent and `center` the middle. The box gets both a collider and a
  // navigation source, so it counts for physics and rays as well as for the walkable mesh.
  GameObject* Box(const std::string& name, glm::vec3 center, glm::vec3 size) {
    GameObject* o = scene().CreateObject(name);
    o->transform().SetPosition(center);
    o->AddComponent<BoxCollider>()->SetSize(size);
    o->AddComponent<NavMeshSource>();
    return o;
  }

  // Two states are enough to raise the brain's events: a looping move and a single attack. The
  // event names must match the brain's handlers exactly, because they are looked up as text.
  static AnimatorControllerRef MonsterController() {
    auto move = std::make_shared<AnimationClip>();
    move->name = "monster_move";
    move->length = 0.5f;
    move->wrapMode = WrapMode::Loop;
    // Halfway through a 0.5 s loop, so at normal speed one step sounds every half second.
    move->events.push_back({0.25f, "MonsterEventPlayStepSound", {}});
    auto attack = std::make_shared<AnimationClip>();
    attack->name = "monster_attack";
    attack->length = 1;
    attack->events.push_back({0.3f, "MonsterEventStartAttack", {}});
    attack->events.push_back({0.8f, "MonsterEventFinishAttack", {}});
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "monster_standin";
    controller->parameters = {{"Can Attack", AnimatorParameterType::Bool},
                              {"Player Close", AnimatorParameterType::Bool},
                              {"In Destination", AnimatorParameterType::Bool},
                              {"Speed Mult", AnimatorParameterType::Float}};
    AnimatorLayer layer;
    layer.name = "Base";
    layer.defaultState = "Move";
    AnimatorState moveState;
    moveState.name = "Move";
    moveState.clip = move;
    AnimatorState attackState;
    attackState.name = "Attack";
    attackState.clip = attack;
    layer.states = {moveState, attackState};
    AnimatorTransition toAttack;
    toAttack.from = "Move";
    toAttack.to = "Attack";
    toAttack.conditions = {{"Can Attack", ConditionMode::True, 0}};
    AnimatorTransition back;
    back.from = "Attack";
    back.to = "Move";
    // No condition is needed to return: the clip is 1 s long, so leaving at 1 comes after both the
    // start event at 0.3 and the finish event at 0.8. An earlier exit could cut off the finish
    // event.
    back.exitTime = 1;
    layer.transitions = {toAttack, back};
    controller->layers = {layer};
    return controller;
  }

  // Builds the level; the player stands at `playerAt`, the monster waits inactive.
  void BuildLevel(glm::vec3 playerAt = {0, 0, 0}, bool hardMode = false) {
    GameLayers::DefineGameLayers();
    settings = MakeSettings();
    settings->SetHardMode(hardMode);
    // The centre lies at -0.1 and the box is 0.2 high, so its top is exactly y = 0 and objects
    // placed at y = 0 stand on it. It reaches from -20 to 20 in x and z.
    Box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40});

    player = scene().CreateObject("Player");
    player->tag = "Player";
    player->layer = PLAYER_LAYER;
    player->transform().SetPosition(playerAt);
    controller = player->AddComponent<CharacterController>();
    controller->SetHeight(1.8f);
    controller->SetRadius(0.4f);
    // Half of the 1.8 m height, which puts the player's origin at the feet.
    controller->SetCenter({0, 0.9f, 0});
    GameObject* body = scene().CreateObject("Body", &player->transform());
    body->layer = PLAYER_LAYER;
    body->transform().localPosition = {0, 0.9f, 0};
    bodyBox = body->AddComponent<BoxCollider>();
    bodyBox->SetSize({0.6f, 1.8f, 0.6f});
    // A trigger, so it does not push against the player's own capsule or the monster; it is there
    // as the target of the monster's sight ray, handed over below as playerColliderToRaycast.
    bodyBox->SetTrigger(true);
    head = scene().CreateObject("Head", &player->transform());
    head->transform().localPosition = {0, 1.6f, 0};

    GameObject* deathCamera = scene().CreateObject("Death Camera", &head->transform());
    deathCamera->SetActive(false);
    deathCamera->layer = GameLayers::FALL_OBJECT_INDEX;
    camera = deathCamera->AddComponent<Camera>();
    post = deathCamera->AddComponent<PostProcess>();
    auto* fallBody = deathCamera->AddComponent<Rigidbody>();
    // Until a death the camera has to stay with the head, so its body is kinematic and its
    // collider and mesh obstacle are off. A loose body would fall away from the head as soon as
    // physics ran.
    fallBody->SetKinematic(true);
    auto* fallBox = deathCamera->AddComponent<BoxCollider>();
    fallBox->SetSize({0.3f, 0.3f, 0.3f});
    fallBox->SetEnabled(false);
    auto* carve = deathCamera->AddComponent<NavMeshObstacle>();
    carve->size = {0.5f, 1, 0.5f};
    carve->SetEnabled(false);
    death = deathCamera->AddComponent<HospitalDeathAnimation>();
    death->fallBody = fallBody;
    death->fallCollider = fallBox;
    death->obstacle = carve;
    death->playerObj = player;
    death->myParent = head;
    counter = Panel("Lives Counter", false);
    gameOver = Panel("Game Over", false);
    posDeath = Panel("Post Death", false);
    counterText = Make<Label>("Lives Counter Text");
    death->deadCounterDisplay = counter;
    death->gameOverDisplay = gameOver;
    death->posDeathDisplayCanvas = posDeath;
    death->deadCounterDisplayText = counterText;

    monster = scene().CreateObject("Monster");
    monster->SetActive(false);
    monster->tag = "Enemy";
    monster->transform().SetPosition({0, 0, 15});
    agent = monster->AddComponent<NavMeshAgent>();
    agent->acceleration = 20;
    agent->angularSpeed = 360;
    // The same radius as the navigation surface below. If one changes, change the other, or paths
    // may run closer to walls than the agent fits.
    agent->radius = 0.4f;
    auto* contact = monster->AddComponent<CapsuleCollider>();
    // Contact is only reported, not resolved by pushing, and the kinematic body leaves all
    // movement to the agent instead of gravity.
    contact->SetTrigger(true);
    contact->SetRadius(0.3f);
    contact->SetCenter({0, 1, 0});
    monster->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* monsterHead = scene().CreateObject("Head", &monster->transform());
    monsterHead->transform().localPosition = {0, 1.7f, 0};
    animator = monster->AddComponent<Animator>();
    animator->SetController(MonsterController());
    mouth = scene().CreateObject("Mouth", &monster->transform())->AddComponent<AudioSource>();
    mouth->playOnAwake = false;
    step = scene().CreateObject("Steps", &monster->transform())->AddComponent<AudioSource>();
    step->playOnAwake = false;
    sense = monster->AddComponent<EnemySense>();
    sense->playerTransform = player;
    sense->headTransform = monsterHead;
    sense->playerColliderToRaycast = bodyBox;
    sense->viewDistance = 15;
    brain = monster->AddComponent<DuzadArizevBase>();
    brain->agent = agent;
    brain->animator = animator;
    brain->enemySense = sense;
    brain->deathAnimation = death;
    brain->headTransform = monsterHead;
    brain->playerTransform = player;
    brain->mouthAudioSource = mouth;
    brain->stepAudioSource = step;
    // A clip that cannot be found leaves its list empty rather than holding a null entry, so the
    // level still builds without the audio data.
    if (AudioClipRef clip = AudioClip::Find("monster_roar")) brain->hoarSounds = {clip};
    if (AudioClipRef clip = AudioClip::Find("monster_growl_0")) brain->wanderSounds = {clip};
    if (AudioClipRef clip = AudioClip::Find("monster_attack")) brain->attackSounds = {clip};
    if (AudioClipRef clip = AudioClip::Find("monster_step_0")) brain->stepSounds = {clip};
    brain->wanderDelayRange = {2, 3};
    brain->wanderRadiusRange = {6, 12};

    GameObject* tensionObject = scene().CreateObject("Tension");
    tensionObject->SetActive(false);
    tension = tensionObject->AddComponent<THHospitalManager>();
    tension->playerTransform = player;
    // Ranges with equal ends give fixed delays, so tests can bound their waits: each stage up to
    // the monster's appearance takes 1 s. The 60 s before it leaves outlasts the 30 s and 40 s
    // waits of the tests that let it hunt.
    tension->warningDelayRange = {1, 1};
    tension->firstTenseDelayRange = {1, 1};
    tension->appearDelayRange = {1, 1};
    tension->fastAppearDelayRange = {1, 1};
    // At most 14 m from a player near the middle, which is still on a floor that ends 20 m out.
    tension->appearDistanceRange = {10, 14};
    tension->appearShortDistanceRange = {8, 12};
    tension->disappearDelayRange = {60, 60};
    tension->tenseDelayRange = {30, 30};
    brain->enemyManager = tension;
    death->enemyManager = tension;

    scene().CreateObject("Navigation")->AddComponent<NavMeshSurface>()->agentRadius = 0.4f;
    // The callback copies this fixture's pointers into the hub, so everything it names must
    // already have been created; moved further up, it would hand over nulls.
    hub = BuildHub([this](GenericManager& h) {
      h.enemies = {monster};
      h.enemyManager = tension;
      h.deathAnimation = death;
      h.cam = camera;
      h.postProcess = post;
      h.characterController = controller;
    });
    // The interface pieces are inherited members, and the death animation receives them before its
    // object is switched on.
    death->uiController = ui;
    death->fadeImg = fade;
    deathCamera->SetActive(true);
    // Switched on last, since this starts the cycle that brings the monster, and by now the hub,
    // the player and the death animation are all in place.
    tensionObject->SetActive(true);
  }

  void SetPlayerStatus(PlayerStatus status) { hub->CurrentPlayerStatus = status; }

  // Puts the monster at `at`, facing the player, without the tension cycle.
  void PlaceMonster(glm::vec3 at) {
    // The cycle is stopped first so that it cannot move or hide the monster afterwards. The
    // position is set before activation, so a monster that was inactive wakes at `at` and not at
    // its starting place 15 m out. BuildLevel must have run.
    tension->gameObject().SetActive(false);
    monster->transform().SetPosition(at);
    monster->SetActive(true);
  }

  PhysicsSystem physics;
  NavSystem nav;
  AnimationSystem animation;
  // These pointers are null until BuildLevel and own nothing: the objects belong to the scene.
  // Once a test destroys an object, as the rig test does with `monster`, the pointers to it and to
  // its components (`agent`, `sense`, `brain`) must no longer be used.
  GenericManager* hub = nullptr;
  GameObject *player = nullptr, *head = nullptr, *monster = nullptr;
  CharacterController* controller = nullptr;
  BoxCollider* bodyBox = nullptr;
  Camera* camera = nullptr;
  PostProcess* post = nullptr;
  HospitalDeathAnimation* death = nullptr;
  CanvasGroup *counter = nullptr, *gameOver = nullptr, *posDeath = nullptr;
  Label* counterText = nullptr;
  NavMeshAgent* agent = nullptr;
  Animator* animator = nullptr;
  AudioSource *mouth = nullptr, *step = nullptr;
  EnemySense* sense = nullptr;
  DuzadArizevBase* brain = nullptr;
  THHospitalManager* tension = nullptr;
};

}  // namespace lurk
