/*
 * Teaches a component registry to create the two audio components by name and binds the source's
 * scene fields and methods to its members.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioClipCodec.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace lurk {

void RegisterAudioComponents(ComponentRegistry& registry) {
  // The playback fields live in AudioPlayback, hence the explicit field types.
  registry.Add<AudioSource>("AudioSource", [](FieldSet<AudioSource>& f) {
    // Read through the codec in AudioClipCodec.h, which looks the name up at load time, so a clip
    // must be registered before a scene naming it is read.
    f.Field<AudioClipRef>("clip", &AudioSource::clip);
    f.Field<float>("volume", &AudioSource::volume);
    f.Field<float>("pitch", &AudioSource::pitch);
    f.Field<bool>("loop", &AudioSource::loop);
    f.Field<float>("spatialBlend", &AudioSource::spatialBlend);
    f.Field<float>("minDistance", &AudioSource::minDistance);
    f.Field<float>("maxDistance", &AudioSource::maxDistance);
    f.Field<AudioRolloffMode>("rolloffMode", &AudioSource::rolloffMode);
    f.Field("playOnAwake", &AudioSource::playOnAwake);
    f.Method("Play", &AudioSource::Play);
    f.Method("Stop", &AudioSource::Stop);
  });
  // No fields to bind: the listener's volume is static, one value for all listeners.
  registry.Add<AudioListener>("AudioListener");
}

}  // namespace lurk
