#pragma once
// The game's sounds, synthesised: each call gives the same clip for the same seed.
// Footsteps by ground type ("tile", "wood", "concrete", "dirt", "grass", "metal"), doors,
// the monster and the small creature, weather, the building's hum and its failing lights,
// the fuse box's zap, boards, drips, the heartbeat, music drones and the menu click. Loops
// (wind, rain, hum, drone, room tone) join seamlessly.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/Pcm.h"

namespace lurk::SoundSynth {

std::vector<std::string> GroundTypes();
// False for an unknown ground type (the clip is then concrete).
bool IsGroundType(const std::string& ground);

PcmClip Footstep(const std::string& ground, std::uint64_t seed);
PcmClip DoorCreak(std::uint64_t seed);
PcmClip DoorSlam(std::uint64_t seed);
PcmClip LockRattle(std::uint64_t seed);
// A leaf falling shut: the latch's click over a soft thump of the frame.
PcmClip DoorClose(std::uint64_t seed);
// A key turning: two dry clicks of the bolt.
PcmClip DoorUnlock(std::uint64_t seed);
// A short high squeak of a hinge swinging back.
PcmClip DoorSqueak(std::uint64_t seed);
// A broken latch failing to catch: a knock, a loose rattle and a slow, low creak.
PcmClip DoorBrokenLock(std::uint64_t seed);
PcmClip DrawerSlide(std::uint64_t seed);
// A drawer pulled out (a light stop) or pushed in (a knock against the carcass).
PcmClip DrawerMove(bool closing, std::uint64_t seed);
// A sliding door's rollers in their track, ending in a dull stop.
PcmClip SlideDoorRoll(std::uint64_t seed);
PcmClip Pickup(std::uint64_t seed);
PcmClip MonsterGrowl(std::uint64_t seed);
PcmClip MonsterRoar(std::uint64_t seed);
PcmClip MonsterBreath(std::uint64_t seed);
PcmClip MonsterStep(std::uint64_t seed);
PcmClip MonsterAttack(std::uint64_t seed);
PcmClip CreatureScreech(std::uint64_t seed);
PcmClip Wind(float seconds, std::uint64_t seed);
PcmClip Rain(float seconds, std::uint64_t seed);
PcmClip Thunder(std::uint64_t seed);
PcmClip Hum(float seconds, std::uint64_t seed);
PcmClip RoomTone(float seconds, std::uint64_t seed);
PcmClip Heartbeat(std::uint64_t seed);
PcmClip Drone(float seconds, std::uint64_t seed);
PcmClip TunnelEcho(float seconds, std::uint64_t seed);
PcmClip TrainRumble(float seconds, std::uint64_t seed);
PcmClip MenuClick(std::uint64_t seed);
PcmClip BodyThump(std::uint64_t seed);
PcmClip GetUp(std::uint64_t seed);
PcmClip LivesCounter(std::uint64_t seed);
PcmClip GameOverCue(std::uint64_t seed);
PcmClip LightFlicker(std::uint64_t seed);
PcmClip FuseZap(std::uint64_t seed);
PcmClip LeverClunk(std::uint64_t seed);
PcmClip SawRasp(std::uint64_t seed);
PcmClip LighterFlick(std::uint64_t seed);
PcmClip PhoneDial(std::uint64_t seed);
PcmClip BoardCrack(std::uint64_t seed);
PcmClip BoardFall(std::uint64_t seed);
PcmClip WaterDrop(std::uint64_t seed);
PcmClip CrowbarWoosh(std::uint64_t seed);

// Every sound the game uses, by asset name ("footstep_tile_0", "monster_roar", ...).
std::vector<std::string> AssetNames();
// False for an unknown name.
bool Generate(const std::string& name, PcmClip& out);

}  // namespace lurk::SoundSynth
