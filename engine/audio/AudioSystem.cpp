/*
 * Drives every registered source once per frame: the clock first, then the output. Sources sync
 * against one listener pose, and without an output the clocks still advance.
 */
#include "engine/audio/AudioSystem.h"

#include <string>
#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSpatial.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace lurk {

AudioSystem::AudioSystem(std::shared_ptr<AudioOutput> output) : _output(std::move(output)) {}

AudioSystem::~AudioSystem() {
  // Sources may outlive the system, so their voices go back while the output is still held here.
  for (AudioSource* source : AudioSource::All()) source->Release();
}

std::shared_ptr<AudioOutput> AudioSystem::OpenDefaultOutput() {
  std::string error;
  std::shared_ptr<AudioOutput> output = OpenAlOutput::OpenDevice(error);
  if (!output) Log::Warning("audio: " + error + "; playing silently");
  return output;
}

void AudioSystem::OnAudio(float) {
  // Sound plays in real time whatever the game's time scale, so its clock does too.
  const float dt = Time::unscaledDeltaTime();
  AudioListenerPose listener;
  if (AudioListener* l = AudioListener::current()) listener = l->pose();
  if (_output) _output->SetMasterGain(AudioListener::volume);
  for (AudioSource* source : AudioSource::All()) {
    // The registry also holds destroyed sources that are not freed yet.
    if (!source->IsAlive()) continue;
    source->Advance(dt);
    source->Sync(_output, listener, source->transform().position());
  }
  // Runs after all sources have synced, so voices stopped this frame no longer hold their buffers.
  if (_output) _output->EndFrame();
}

}  // namespace lurk
