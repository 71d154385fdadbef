#pragma once
// Plays a level as a person would, only through input events (the look, the movement axes,
// the buttons), so that a run it finishes proves the level can be finished. It knows the
// building (the level's rooms, its doorways and its navigation mesh) and learns where things
// are only by seeing them: objects of the tags it looks for, inside the camera's view and not
// hidden behind anything. It walks from room to room, looks round in each, takes what it sees,
// opens the doors on its way, unlocks the ones its keys fit and prises the planks off boarded
// ones with the crowbar. It heads for the way out its route needs: the papers' code opens the
// safe and the master key inside it the main entrance; the security card, read by the computer
// with the owner's four facts, opens the emergency exit. When it sees or hears the monster it
// gets away to a room on the far side and keeps still there, looking away, until it is gone.
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/bot/BotLegs.h"
#include "game/bot/DoorGraph.h"

namespace lurk {

class GameObject;
class MovableDoor;

class LevelBot : public Behaviour {
 public:
  // What the bot looks for: what it takes, and the drawers it pulls open to look inside.
  static const std::vector<std::string>& WantedTags();

  std::string route = "any";  // any, safe or card: which way out it heads for

  // Its report for the state dump.
  const std::vector<std::string>& taken() const { return _taken; }
  const std::vector<std::string>& roomsSearched() const { return _searched; }
  const std::string& doing() const { return _doing; }
  int doorsUsed() const { return _doorsUsed; }
  float wonAt() const { return _wonAt; }  // the game time of the win, or -1

  void Update() override;

 private:
  enum class Goal { None, Room, Item, Use };

  struct Seen {
    Handle<GameObject> object;
    std::string tag;
    glm::vec3 position{0};
    glm::vec3 standAt{0};  // the floor it is reached from
    int tries = 0;  // clicks at it so far; -1 once taken
    bool weighed = false;  // whether a choice of goal has counted it yet
    bool sighted = true;   // seen, not only known to be there (a drawer or a piece of furniture)
  };
  // Something it works rather than takes: the safe, the computer, the two ways out.
  struct Fixture {
    Handle<GameObject> object;
    std::string tag;
    glm::vec3 position{0};  // what it aims at
    glm::vec3 standAt{0};
  };
  struct Room {
    std::string name;
    glm::vec3 centre{0};
    bool searched = false;
    float blockedUntil = 0;  // no way there lately: tried again after this time
    glm::vec3 min{0}, max{0};  // its floor's corners
  };
  // Taking shelter from a flicker of the lights: on the way to a room, then shutting its doors.
  enum class Shelter { None, Going, Shutting };
  // Shut in: a leaf opened for a moment once the lights are out, so that the monster comes and goes.
  enum class Release { Waiting, Opening, Open, Closing, Done };

  void Learn();
  void LearnSpots();
  void Look();
  struct Hunter {
    const GameObject* body;
    float chest;  // metres above its feet where it is looked for
    bool heard;   // the monster's steps carry through walls; the creature crawls without a sound
  };
  std::vector<Hunter> Hunters() const;
  // With no eye, the ways out (known from the start); with one, the fixtures in its view.
  void LookForFixtures(const glm::vec3* eye, const glm::vec3& forward);
  void Listen(const glm::vec3& feet);
  bool InSight(const glm::vec3& eye, const glm::vec3& forward, const GameObject& object, const glm::vec3& at) const;
  bool Wanted(const Seen& item) const;
  int NeededFixture() const;
  bool ChooseFixture(const glm::vec3& feet, int fixture);
  bool UseFixture(const glm::vec3& head, const glm::vec3& feet);
  void Pry(const glm::vec3& head, DoorGraph::Doorway& way);
  void KeepLightOn();
  bool HoldsKeyFor(const MovableDoor& door) const;
  MovableDoor* ShutLeaf(const DoorGraph::Doorway& way) const;
  void Hide(const glm::vec3& head);
  bool LetTheWaveIn(const glm::vec3& head);
  void Plan(const glm::vec3& feet);
  void Flee(const glm::vec3& feet);
  void TakeShelter(const glm::vec3& feet);
  bool ShutBehind(const glm::vec3& head);
  void HeadFor(const glm::vec3& feet, size_t room);
  static bool InRoom(const Room& room, const glm::vec3& at);
  MovableDoor* OpenLeaf(const DoorGraph::Doorway& way) const;
  void Choose(const glm::vec3& feet);
  void Follow(const glm::vec3& head, const glm::vec3& feet);
  bool Reach(const glm::vec3& head, const glm::vec3& feet);
  bool LookOver(const glm::vec3& head, const glm::vec3& feet, Seen& piece);
  bool OpenDoor(const glm::vec3& head, int door);
  void GiveUp();
  void WalkPath(const glm::vec3& head, const glm::vec3& feet);
  bool PathTo(const glm::vec3& feet, const glm::vec3& target);
  glm::vec3 GoalPoint() const;

  bool StandFor(const GameObject& object, const glm::vec3& at, glm::vec3& stand) const;
  void Press(const std::string& button);
  void TurnTowards(const glm::vec3& head, const glm::vec3& target, bool pitch);
  void Move(float forward, float sideways = 0);

  DoorGraph _graph;
  std::vector<Room> _rooms;
  std::vector<Seen> _seen;
  std::vector<Fixture> _fixtures;
  int _papers = 0;
  int _infos = 0;
  bool _safeOpened = false;
  float _nextLightPress = 0;
  float _hideUntil = 0;  // keeps still, looking away from where the monster was, until then
  glm::vec3 _hideFrom{0};  // where it looks away from while it keeps still
  float _steadySince = -1;  // since when the lights have been steady while it keeps still
  Shelter _shelter = Shelter::None;
  size_t _shelterRoom = 0;
  Release _release = Release::Done;
  float _releaseAt = 0;
  float _darkSince = -1;
  bool _waveLetIn = false;  // a door has been opened since it shut itself in
  int _releaseDoor = -1;
  bool _sheltered = false;  // keeps still behind a shut door rather than after getting away
  bool _flickerSeen = false;  // the flicker now going on has been answered
  float _nextShelter = 0;      // flickers before this are let be
  std::vector<std::string> _taken;
  std::vector<std::string> _searched;
  std::string _doing = "waking";
  Goal _goal = Goal::None;
  size_t _goalIndex = 0;
  std::vector<DoorGraph::Leg> _legs;
  size_t _leg = 0;
  std::vector<glm::vec3> _path;  // mesh corners of the current leg
  size_t _corner = 0;
  bool _pathComplete = false;
  float _nextLook = 0;
  float _nextPath = 0;
  float _scanUntil = 0;
  float _nextClick = 0;
  float _nextChoice = 0;
  glm::vec3 _monsterSeenAt{0};
  float _monsterSeenTime = -1e9f;
  float _fleeUntil = 0;
  float _aimSince = -1;  // when it began aiming at a doorway, or -1
  int _doorTries = 0;
  int _unstickDoor = -1;  // a doorway whose shut leaf holds the body, being opened
  float _eyeHeight = 1.6f;  // metres from the feet up to the camera
  float _progressCheck = 0;
  float _leastLeft = 1e9f;
  int _stuckCount = 0;
  int _backOffs = 0;  // back-offs on the way to the current goal
  float _backOffUntil = 0;
  float _moving = 0;
  float _turnSince = -1;  // since when the view has been turning without walking
  BotLegs _presses;  // presses buttons for a frame; the walking here is the bot's own
  int _doorsUsed = 0;
  float _wonAt = -1;
};

}  // namespace lurk
