/*
 * Keeps the owner's four facts as text and derives the found and waiting counts from it. Awake
 * writes the same "unknown" text into all four, and a fact counts as found once it differs from
 * that text. Validation is a separate flag per fact, which ValidateFound sets only for facts
 * already found.
 */
#include "game/world/SecurityCard.h"

#include "engine/render/MeshRenderer.h"
#include "game/ui/LocalizationManager.h"

namespace lurk {

std::string SecurityCard::ShortDate(const std::string& culture) {
  // Only the first two letters count: "de-AT" gives "17.01.2011", "en-GB" takes the "en" form and
  // "fr-FR" falls through to "17/01/2011".
  const std::string language = culture.substr(0, 2);
  if (language == "en") return "1/17/2011";
  if (language == "de" || language == "ru") return "17.01.2011";
  if (language == "zh") return "2011/1/17";
  return "17/01/2011";
}

std::string SecurityCard::UnknownDefaultInfo() const {
  const LocalizationManager* texts = LocalizationManager::Instance.Get();
  const std::optional<std::string> text = texts ? texts->GetLocalizedText("unknown_text") : std::nullopt;
  return text ? *text : "Unknown";
}

void SecurityCard::Awake() {
  Instance = this;
  const std::string unknown = UnknownDefaultInfo();
  ownerName = ownerDate = ownerID = ownerKey = unknown;
  const LocalizationManager* texts = LocalizationManager::Instance.Get();
  defaultDate = ShortDate(texts ? texts->CI() : "en");
}

void SecurityCard::Unlock() {
  for (const Handle<MeshRenderer>& led : {led1, led2})
    if (MeshRenderer* light = led.Get(); light && light->material()) light->material()->emissionColor = ledGreen;
}

int SecurityCard::GetGotInfoNumber() const {
  return int(IsFound(ownerName)) + int(IsFound(ownerDate)) + int(IsFound(ownerID)) + int(IsFound(ownerKey));
}

// Counts facts found but not yet validated: three found with one of them validated gives 2, and
// after ValidateFound 0.
int SecurityCard::WaitingInfoNumber() const {
  return int(CanValidateName()) + int(CanValidateDate()) + int(CanValidateID()) + int(CanValidateJob());
}

void SecurityCard::ValidateFound() {
  if (CanValidateName()) ownerNameValidated = true;
  if (CanValidateDate()) ownerDateValidated = true;
  if (CanValidateID()) ownerIDValidated = true;
  if (CanValidateJob()) ownerKeyValidated = true;
}

}  // namespace lurk
