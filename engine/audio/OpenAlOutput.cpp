/*
 * Plays voices through OpenAL, where a voice is simply an OpenAL source name. Clips are uploaded
 * to buffers on first start and shared by later starts. Impl owns the device, context, sources and
 * buffers; both open functions fill in the device, run Setup to make the context current, and only
 * then wrap the result in an OpenAlOutput. Start binds a buffer to a voice, Stop and DestroyVoice
 * detach it, and EndFrame deletes the buffers of expired clips.
 */
#include "engine/audio/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lurk {

struct OpenAlOutput::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  int rate = 0;
  bool floatBuffers = false;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  struct Buffer {
    // Weak, so that the cache does not keep a clip alive; its expiry marks the buffer for
    // deletion.
    std::weak_ptr<const AudioClip> clip;
    ALuint id = 0;
  };
  // Keyed by address, so an entry counts only while its weak clip has not expired.
  std::unordered_map<const AudioClip*, Buffer> buffers;
  std::unordered_set<ALuint> sources;

  // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached to
  // one. The context goes before its device. After a failed open this also cleans up whatever was
  // created so far.
  ~Impl() {
    if (context) {
      for (ALuint source : sources) {
        alSourceStop(source);
        alDeleteSources(1, &source);
      }
      for (auto& entry : buffers) alDeleteBuffers(1, &entry.second.id);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  bool Setup(const ALCint* attributes, std::string& error) {
    context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
      error = "cannot create an OpenAL context";
      return false;
    }
    // Falloff is computed by AudioSpatial; OpenAL only places the sound.
    alDistanceModel(AL_NONE);
    floatBuffers = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    ALCint frequency = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    rate = frequency;
    return true;
  }

  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) {
      if (!it->second.clip.expired()) return it->second.id;
      alDeleteBuffers(1, &it->second.id);  // an old clip at a reused address
      buffers.erase(it);
    }
    ALuint id = 0;
    // Clears an error left by an earlier call, so the checks below see only what happens here.
    alGetError();
    alGenBuffers(1, &id);
    // 0 stands for no buffer, and Start then leaves the voice silent. Nothing is cached, so the
    // next start tries again.
    if (alGetError() != AL_NO_ERROR) return 0;
    const std::vector<float>& data = clip->data();
    const bool stereo = clip->channels() == 2;
    if (floatBuffers) {
      alBufferData(id, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, data.data(),
                   static_cast<ALsizei>(data.size() * sizeof(float)), clip->frequency());
    } else {
      std::vector<ALshort> pcm(data.size());
      for (std::size_t i = 0; i < data.size(); ++i) {
        // The clamp keeps the product within 16 bits: 0.5 becomes 16383, and both 1.0 and 1.7
        // become 32767.
        pcm[i] = static_cast<ALshort>(std::clamp(data[i], -1.0f, 1.0f) * 32767.0f);
      }
      alBufferData(id, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                   static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->frequency());
    }
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers[clip.get()] = {clip, id};
    return id;
  }
};

namespace {

void Apply(ALuint source, const VoiceParams& p) {
  alSourcef(source, AL_GAIN, p.gain);
  // OpenAL accepts only a positive pitch, so 0 or less is raised to 0.001.
  alSourcef(source, AL_PITCH, std::max(p.pitch, 1e-3f));
  alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  // OpenAL is right-handed with -z ahead; the game looks along +z.
  alSource3f(source, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
}

}  // namespace

OpenAlOutput::OpenAlOutput(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

OpenAlOutput::~OpenAlOutput() = default;

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenDevice(std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (!impl->device) {
    error = "no audio device could be opened";
    return nullptr;
  }
  if (!impl->Setup(nullptr, error)) return nullptr;
  return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(std::move(impl)));
}

std::unique_ptr<OpenAlOutput> OpenAlOutput::OpenLoopback(int sampleRate, std::string& error) {
  if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
    error = "OpenAL has no loopback device";
    return nullptr;
  }
  // Extension functions are not linked directly; their addresses are looked up at run time and may
  // be null.
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto impl = std::make_unique<Impl>();
  impl->renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !impl->renderSamples) {
    error = "OpenAL has no loopback functions";
    return nullptr;
  }
  impl->device = openLoopback(nullptr);
  if (!impl->device) {
    error = "the OpenAL loopback device does not open";
    return nullptr;
  }
  impl->loopback = true;
  // Pairs of attribute and value, ended by a 0. Stereo float must match what Render's callers
  // expect in their buffer. HRTF and the limiter are switched off so that neither filters the mix
  // nor changes its level.
  const ALCint attributes[] = {ALC_FREQUENCY,        sampleRate,         ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,      ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_HRTF_SOFT,        ALC_FALSE,          ALC_OUTPUT_LIMITER_SOFT,
                               ALC_FALSE,            0};
  if (!impl->Setup(attributes, error)) return nullptr;
  return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(std::move(impl)));
}

bool OpenAlOutput::isLoopback() const { return _impl->loopback; }

int OpenAlOutput::sampleRate() const { return _impl->rate; }

void OpenAlOutput::Render(float* out, int frames) {
  // renderSamples is null on an ordinary device, so this check must come before the call.
  if (!_impl->loopback || frames <= 0) return;
  _impl->renderSamples(_impl->device, out, frames);
}

AudioOutput::Voice OpenAlOutput::CreateVoice() {
  ALuint source = 0;
  alGetError();
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) return 0;
  // Positions are measured from the listener, so the listener itself never has to be moved.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  _impl->sources.insert(source);
  return source;
}

void OpenAlOutput::DestroyVoice(Voice voice) {
  const ALuint source = voice;
  // Erasing doubles as the check: voice 0 or a voice already destroyed is not in the set and is
  // ignored.
  if (_impl->sources.erase(source) == 0) return;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(1, &source);
}

void OpenAlOutput::Start(Voice voice, const std::shared_ptr<const AudioClip>& clip, float offset,
                         const VoiceParams& params) {
  const ALuint source = voice;
  // OpenAL does not let the buffer of a playing or paused source be changed, so the voice is
  // stopped first. This also makes Start a restart for a voice in use.
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  const ALuint buffer = clip ? _impl->BufferFor(clip) : 0;
  if (!buffer) return;
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  Apply(source, params);
  // The offset applies to the attached buffer, so it comes after attaching it, and before playing
  // so that the start of the clip is not heard first.
  alSourcef(source, AL_SEC_OFFSET, offset);
  alSourcePlay(source);
}

void OpenAlOutput::Update(Voice voice, const VoiceParams& params) { Apply(voice, params); }

void OpenAlOutput::Seek(Voice voice, float offset) { alSourcef(voice, AL_SEC_OFFSET, offset); }

void OpenAlOutput::SetPaused(Voice voice, bool paused) {
  // The state decides because alSourcePlay on a playing source would start it over, and on a
  // stopped one would play it again. Only a paused voice is resumed.
  ALint state = 0;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  if (paused && state == AL_PLAYING) alSourcePause(voice);
  if (!paused && state == AL_PAUSED) alSourcePlay(voice);
}

void OpenAlOutput::Stop(Voice voice) {
  alSourceStop(voice);
  // Detaching the buffer lets EndFrame delete it once the clip is gone.
  alSourcei(voice, AL_BUFFER, 0);
}

void OpenAlOutput::SetMasterGain(float gain) {
  alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

void OpenAlOutput::EndFrame() {
  // Buffers of clips nobody holds any more (every voice playing them was stopped).
  for (auto it = _impl->buffers.begin(); it != _impl->buffers.end();) {
    if (!it->second.clip.expired()) {
      ++it;
      continue;
    }
    alGetError();
    alDeleteBuffers(1, &it->second.id);
    // Deleting fails while some source still has the buffer attached. The entry then stays and is
    // tried again next frame.
    if (alGetError() == AL_NO_ERROR) {
      it = _impl->buffers.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace lurk
