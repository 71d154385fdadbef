#pragma once
// The crowbar in the player's hand: the hand swings it at a board barrier, and the swing's
// animation events make the whoosh and, at the impact, pry the board off.
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace lurk {

class Animator;
class AudioSource;
class BoardBarrier;

class Crowbar : public Behaviour {
 public:
  static constexpr const char* SWING_STATE = "Bam";

  // Editor-set.
  Handle<lurk::Animator> animator;
  Handle<lurk::AudioSource> audioSource;  // the swing

  // Swings at `barrier`.
  void PlayAnim(BoardBarrier* barrier);
  bool IsPlayingAnim() const;

  // Animation events of the swing.
  void Woosh();
  void BrokeWoodLocker();

 private:
  Handle<BoardBarrier> _selectBarrier;
};

}  // namespace lurk
