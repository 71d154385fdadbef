#include "game/world/WorldComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "game/levels/LightController.h"
#include "game/monster/MinMaxRangeCodec.h"
#include "game/monster/THManagerBase.h"
#include "game/world/CardInsert.h"
#include "game/world/Computer.h"
#include "game/world/FuseBox.h"
#include "game/world/SecurityCard.h"

namespace lurk {

void RegisterWorldComponents(ComponentRegistry& registry) {
  registry.Add<FuseBox>("FuseBox", [](FieldSet<FuseBox>& f) {
    f.Field("audioSource", &FuseBox::audioSource).Field("audioSourceZap", &FuseBox::audioSourceZap);
    f.Field("maximumAttempts", &FuseBox::maximumAttempts).Field("lightController", &FuseBox::lightController);
    f.Field("lightOffColor", &FuseBox::lightOffColor).Field("lightOnColor", &FuseBox::lightOnColor);
    f.Field("brokeDelayRange", &FuseBox::brokeDelayRange).Field("particles", &FuseBox::particles);
    f.Field("lights", &FuseBox::lights).Field("enemyManager", &FuseBox::enemyManager);
    f.Method("TryTurnOn", &FuseBox::TryTurnOn).Method("Broke", &FuseBox::Broke).Method("BreakNow", &FuseBox::BreakNow);
  });
  registry.Add<SecurityCard>("SecurityCard", [](FieldSet<SecurityCard>& f) {
    f.Field("ledGreen", &SecurityCard::ledGreen).Field("led1", &SecurityCard::led1).Field("led2", &SecurityCard::led2);
  });
  registry.Add<CardInsert>("CardInsert", [](FieldSet<CardInsert>& f) {
    f.Field("trigger", &CardInsert::trigger).Field("maxSpeed", &CardInsert::maxSpeed);
    f.Field("smoothTime", &CardInsert::smoothTime).Field("targetY", &CardInsert::targetY);
    f.Field("meshRenderer", &CardInsert::meshRenderer);
  });
  registry.Add<Computer>("Computer", [](FieldSet<Computer>& f) {
    f.Field("cardInsert", &Computer::cardInsert).Field("bootDelay", &Computer::bootDelay);
    f.Field("delayToLoadInfo", &Computer::delayToLoadInfo).Field("loadingTweenDelay", &Computer::loadingTweenDelay);
    f.Field("maximumDelay", &Computer::maximumDelay).Field("openAppDelay", &Computer::openAppDelay);
    f.Field("showHintDelay", &Computer::showHintDelay).Field("turnOffDelay", &Computer::turnOffDelay);
    f.Field("fuseBox", &Computer::fuseBox).Field("backlight", &Computer::backlight);
    f.Field("lightController", &Computer::lightController).Field("ledOff", &Computer::ledOff);
    f.Field("ledOn", &Computer::ledOn).Field("led", &Computer::led).Field("securityCard", &Computer::securityCard);
    f.Field("cardManagerLoading", &Computer::cardManagerLoading);
    f.Field("cardManagerMiddle", &Computer::cardManagerMiddle);
    f.Field("cardManagerTitle", &Computer::cardManagerTitle);
    f.Method("Interact", &Computer::Interact).Method("Shutdown", &Computer::Shutdown);
    f.Method("DrawScreen", &Computer::DrawScreen).Method("UpdateCardManager", &Computer::UpdateCardManager);
    f.Method("ShowNeedCardInfoHint", &Computer::ShowNeedCardInfoHint);
  });
}

}  // namespace lurk
