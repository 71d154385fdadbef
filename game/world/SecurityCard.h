#pragma once
// The access card of the hospital's electronic exit: its four owner facts, "Unknown" until
// the player finds them, and whether the card manager computer has validated each. The card
// reader's two lights turn green when the validated card opens the door.
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Handle.h"
#include "engine/core/Behaviour.h"

namespace lurk {

class MeshRenderer;

class SecurityCard : public Behaviour {
 public:
  static constexpr const char* DEFAULT_NAME = "Corwin D. Halse";
  static constexpr const char* DEFAULT_ID = "31635078";
  static constexpr const char* DEFAULT_KEY = "********";
  // The owner's join date, 17 January 2011, as the current language writes a short date.
  static inline std::string defaultDate;
  static std::string ShortDate(const std::string& culture);
  // The level's card, for the pieces placed from a level plan that cannot name it.
  static inline Handle<SecurityCard> Instance;

  std::string ownerName, ownerDate, ownerID, ownerKey;
  bool ownerNameValidated = false, ownerDateValidated = false, ownerIDValidated = false, ownerKeyValidated = false;
  // Editor-set: the reader's lights and their lit glow.
  Color ledGreen{0.1f, 1.2f, 0.2f, 1};
  Handle<MeshRenderer> led1, led2;
  // Set by the hand while the player carries the card (taken, not in the computer's slot).
  bool PlayerHasCard = false;

  std::string UnknownDefaultInfo() const;
  bool IsFound(const std::string& fact) const { return fact != UnknownDefaultInfo(); }

  bool IsReady() const { return ownerNameValidated && ownerDateValidated && ownerIDValidated && ownerKeyValidated; }
  void Unlock();
  int GetGotInfoNumber() const;
  int WaitingInfoNumber() const;
  bool CanValidateName() const { return IsFound(ownerName) && !ownerNameValidated; }
  bool CanValidateDate() const { return IsFound(ownerDate) && !ownerDateValidated; }
  bool CanValidateID() const { return IsFound(ownerID) && !ownerIDValidated; }
  bool CanValidateJob() const { return IsFound(ownerKey) && !ownerKeyValidated; }
  // Validates every fact found and not yet validated, in the order name, date, id, code.
  void ValidateFound();

  void Awake() override;
};

}  // namespace lurk
