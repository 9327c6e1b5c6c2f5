// Sound output on OpenAL Soft: one source per channel, static sounds decoded
// whole into one buffer, streams decoded a piece at a time into a ring of
// queued buffers that the frame update refills.
#include "platform/Sound.h"

#include "platform/SoundDecoder.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <vector>

namespace platform {
namespace {

// Each stream keeps this many buffers queued on its source. At 8192 frames each, that is 32768
// frames, about 0.74 s at 44.1 kHz, that the frame update has to refill in time.
constexpr int kStreamBuffers = 4;
// A stereo stream's chunk holds 8192 * 2 = 16384 samples, 32 KiB of 16-bit data, and each buffer
// is filled from it.
constexpr size_t kStreamChunkFrames = 8192;  // about 0.2 s at 44.1 kHz
// A sound decoded whole is short: a longer one (or a corrupt length) is
// refused, not made a stream; only the stream modes stream.
constexpr int64_t kMaxSoundFrames = 48000 * 600;

// One per SoundId. A static sound uses `buffer`; a stream uses the decoder, the ring, the chunk,
// `ended` and `channel`. A stream has one decoder position, so it plays on at most one channel at
// a time.
struct Sound {
  SoundOptions options;
  // 1 for a 3D sound or a source with more than two channels, else the source's count: a stereo
  // file gives 2, a 3D stereo file 1, a six-channel file 1. The decoder is asked for samples in
  // this many channels.
  int outChannels = 1;
  int sampleRate = 0;
  // Frames * 1000 / rate: 88200 frames at 44100 Hz give 2000 ms.
  uint32_t lengthMs = 0;
  ALuint buffer = 0;  // static sounds
  // Streams: the decoder, a ring of buffers and one chunk of samples.
  std::unique_ptr<SoundDecoder> decoder;
  ALuint streamBuffers[kStreamBuffers] = {};
  std::vector<int16_t> chunk;
  bool ended = false;  // the decoder has given its last sample
  // Index into mChannels while the stream plays, -1 otherwise; Free sets it back.
  int channel = -1;    // where the stream plays
};

// One per OpenAL source made when the device opened; its index is what Play returns and the other
// calls take.
struct Channel {
  ALuint source = 0;
  SoundId sound = 0;  // 0: free
  bool paused = false;
  // Set from ++mPlayCount, so the first play gets 1 and a smaller value started earlier.
  uint64_t started = 0;  // play order, to pick a channel to take over
};

// Only mono and stereo occur, since outChannels is never above 2.
ALenum FormatOf(int channels) { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }

// A negative value becomes 0; there is no upper bound, so a gain above 1 passes through.
ALfloat Clamped(float volume) { return volume < 0 ? 0.0f : volume; }

class OpenALSoundDevice : public SoundDevice {
 public:
  // Takes over the device, the context and the sources; the destructor releases them.
  OpenALSoundDevice(ALCdevice* device, ALCcontext* context, std::vector<ALuint> sources)
      : mDevice(device), mContext(context) {
    for (ALuint source : sources) {
      Channel channel;
      channel.source = source;
      mChannels.push_back(channel);
    }
  }

  // Channels are freed first, which stops their sources and detaches buffers, so that the sounds'
  // buffers can then be deleted. The context is made non-current before it is destroyed.
  ~OpenALSoundDevice() override {
    for (Channel& channel : mChannels) {
      Free(channel);
      alDeleteSources(1, &channel.source);
    }
    for (size_t i = 0; i < mSounds.size(); ++i) ReleaseSound(static_cast<SoundId>(i + 1));
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(mContext);
    alcCloseDevice(mDevice);
  }

  int ChannelCount() const override { return static_cast<int>(mChannels.size()); }

  // Doppler applies at once; the distance and rolloff values are only applied to a source at its
  // next Play.
  void Set3DSettings(float doppler, float unitsPerMetre, float rolloff) override {
    alDopplerFactor(doppler);
    mUnitsPerMetre = unitsPerMetre;
    mRolloff = rolloff;
  }

  // Returns 0 on any failure: a decoder that cannot open, no frames, a static sound over
  // kMaxSoundFrames, or an OpenAL error.
  SoundId CreateSound(std::unique_ptr<SoundInput> input, const SoundOptions& options) override {
    auto decoder = std::make_unique<SoundDecoder>();
    if (!decoder->Open(std::move(input))) return 0;
    if (decoder->Frames() <= 0 || (!options.stream && decoder->Frames() > kMaxSoundFrames)) return 0;
    auto sound = std::make_unique<Sound>();
    sound->options = options;
    sound->outChannels = options.is3D || decoder->Channels() > 2 ? 1 : decoder->Channels();
    sound->sampleRate = decoder->SampleRate();
    sound->lengthMs = static_cast<uint32_t>(decoder->Frames() * 1000 / decoder->SampleRate());

    // Clears any earlier error, so the check below sees only these calls.
    alGetError();
    if (options.stream) {
      alGenBuffers(kStreamBuffers, sound->streamBuffers);
      if (alGetError() != AL_NO_ERROR) return 0;
      sound->chunk.resize(kStreamChunkFrames * static_cast<size_t>(sound->outChannels));
      sound->decoder = std::move(decoder);
    } else {
      const size_t total = static_cast<size_t>(decoder->Frames());
      std::vector<int16_t> samples(total * static_cast<size_t>(sound->outChannels));
      // The decoder may give fewer frames than it announced; only those that were read are
      // uploaded.
      const size_t frames = decoder->Read(samples.data(), total, sound->outChannels);
      if (frames == 0) return 0;
      alGenBuffers(1, &sound->buffer);
      alBufferData(sound->buffer, FormatOf(sound->outChannels), samples.data(),
                   static_cast<ALsizei>(frames * static_cast<size_t>(sound->outChannels) * sizeof(int16_t)),
                   sound->sampleRate);
      if (alGetError() != AL_NO_ERROR) {
        // The Sound and its decoder go with the unique_ptr on return.
        alDeleteBuffers(1, &sound->buffer);
        return 0;
      }
    }
    // A released slot is reused first, so a released id can name a new sound later.
    for (size_t i = 0; i < mSounds.size(); ++i)
      if (!mSounds[i]) {
        mSounds[i] = std::move(sound);
        return static_cast<SoundId>(i + 1);
      }
    mSounds.push_back(std::move(sound));
    return static_cast<SoundId>(mSounds.size());
  }

  // Channels playing the sound are freed first: OpenAL refuses to delete a buffer still attached
  // to a source.
  void ReleaseSound(SoundId id) override {
    Sound* sound = Find(id);
    if (!sound) return;
    for (Channel& channel : mChannels)
      if (channel.sound == id) Free(channel);
    if (sound->buffer) alDeleteBuffers(1, &sound->buffer);
    if (sound->options.stream) alDeleteBuffers(kStreamBuffers, sound->streamBuffers);
    // The slot is emptied, not erased, so every other id keeps its index.
    mSounds[static_cast<size_t>(id - 1)].reset();
  }

  uint32_t SoundLengthMs(SoundId id) override {
    Sound* sound = Find(id);
    return sound ? sound->lengthMs : 0;
  }

  int Play(SoundId id, bool paused) override {
    Sound* sound = Find(id);
    if (!sound || mChannels.empty()) return -1;
    // A stream that already plays is stopped where it is, since the new play rewinds the same
    // decoder.
    if (sound->options.stream && sound->channel >= 0) Free(mChannels[static_cast<size_t>(sound->channel)]);
    // Never -1 here: with at least one channel, either the oldest or the oldest looping index is
    // set.
    const int index = PickChannel();
    Channel& channel = mChannels[static_cast<size_t>(index)];
    Free(channel);

    const ALuint source = channel.source;
    const bool is3D = sound->options.is3D;
    // A source keeps its state from earlier sounds, so every setting is written anew. A 2D sound
    // sits at the listener, relative and without rolloff, and moves of the listener do not change
    // it.
    alSourcei(source, AL_SOURCE_RELATIVE, is3D ? AL_FALSE : AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, is3D ? mRolloff : 0.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, mUnitsPerMetre);
    alSourcef(source, AL_MAX_DISTANCE, 10000.0f * mUnitsPerMetre);
    alSourcef(source, AL_GAIN, 1.0f);
    // A looping stream loops in FillStreamBuffer by rewinding its decoder; OpenAL looping on a
    // queued source would replay only what is queued.
    alSourcei(source, AL_LOOPING, sound->options.loop && !sound->options.stream ? AL_TRUE : AL_FALSE);
    if (sound->options.stream) {
      sound->decoder->Rewind();
      sound->ended = false;
      sound->channel = index;
      // A short stream may fill fewer than four buffers; the ones it cannot fill stay off the
      // queue.
      for (ALuint buffer : sound->streamBuffers)
        if (FillStreamBuffer(*sound, buffer)) alSourceQueueBuffers(source, 1, &buffer);
    } else {
      alSourcei(source, AL_BUFFER, static_cast<ALint>(sound->buffer));
    }
    channel.sound = id;
    channel.paused = paused;
    channel.started = ++mPlayCount;
    // A paused play is set up but not started; SetPaused(false) starts it.
    if (!paused) alSourcePlay(source);
    return index;
  }

  // Also frees a channel whose sound has ended, through Refresh.
  bool IsPlaying(int index) override {
    Channel* channel = ChannelAt(index);
    return channel && Refresh(*channel);
  }

  void Stop(int index) override {
    if (Channel* channel = ChannelAt(index)) Free(*channel);
  }

  void SetPaused(int index, bool paused) override {
    Channel* channel = ChannelAt(index);
    // OpenAL is called only when the state changes.
    if (!channel || !channel->sound || channel->paused == paused) return;
    channel->paused = paused;
    if (paused)
      alSourcePause(channel->source);
    else
      alSourcePlay(channel->source);
  }

  bool IsPaused(int index) override {
    Channel* channel = ChannelAt(index);
    return channel && channel->sound && channel->paused;
  }

  void SetVolume(int index, float volume) override {
    if (Channel* channel = Busy(index)) alSourcef(channel->source, AL_GAIN, Clamped(volume));
  }

  // Only 3D sounds move; a 2D sound stays at the listener.
  void Set3DPosition(int index, const SoundVector& position) override {
    if (Channel* channel = Busy3D(index)) alSource3f(channel->source, AL_POSITION, position.x, position.y, position.z);
  }

  void Set3DMinMaxDistance(int index, float minimum, float maximum) override {
    if (Channel* channel = Busy3D(index)) {
      alSourcef(channel->source, AL_REFERENCE_DISTANCE, Clamped(minimum));
      alSourcef(channel->source, AL_MAX_DISTANCE, Clamped(maximum));
    }
  }

  void SetListener(const SoundVector& position, const SoundVector& forward, const SoundVector& up) override {
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
  }

  // Must run every frame. Without it, streams stop after their queued buffers, and ended channels
  // still look busy to PickChannel until IsPlaying is asked.
  void Update() override {
    for (Channel& channel : mChannels) {
      if (!channel.sound) continue;
      // Never null: releasing a sound frees its channels first.
      Sound& sound = *Find(channel.sound);
      if (sound.options.stream) Refill(channel, sound);
      Refresh(channel);
    }
  }

 private:
  // Valid ids run from 1 to the number of slots. Gives null for 0, a negative id, one past the
  // end, or a released slot.
  Sound* Find(SoundId id) {
    if (id <= 0 || static_cast<size_t>(id) > mSounds.size()) return nullptr;
    return mSounds[static_cast<size_t>(id - 1)].get();
  }

  Channel* ChannelAt(int index) {
    if (index < 0 || index >= ChannelCount()) return nullptr;
    return &mChannels[static_cast<size_t>(index)];
  }

  Channel* Busy(int index) {
    Channel* channel = ChannelAt(index);
    return channel && channel->sound ? channel : nullptr;
  }

  Channel* Busy3D(int index) {
    Channel* channel = Busy(index);
    return channel && Find(channel->sound)->options.is3D ? channel : nullptr;
  }

  // A free channel (as of the last update or stop), else the one that
  // started longest ago, sparing looping sounds such as the music.
  int PickChannel() {
    // With channels started at 5 (looping), 7 and 3 (looping), none free: oldest is index 1 (7),
    // and it is taken. If all three were looping, index 2 (3) would be taken.
    int oldest = -1, oldestLooping = -1;
    for (int i = 0; i < ChannelCount(); ++i) {
      const Channel& channel = mChannels[static_cast<size_t>(i)];
      if (!channel.sound) return i;
      const bool looping = Find(channel.sound)->options.loop;
      int& best = looping ? oldestLooping : oldest;
      if (best < 0 || channel.started < mChannels[static_cast<size_t>(best)].started) best = i;
    }
    return oldest >= 0 ? oldest : oldestLooping;
  }

  // Whether the channel still plays; frees it once its sound has ended. A
  // stream that ran dry before the update refilled it goes on.
  bool Refresh(Channel& channel) {
    if (!channel.sound) return false;
    if (channel.paused) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) return true;
    Sound& sound = *Find(channel.sound);
    // A stream stopped before it ended ran dry; Refill plays it on.
    if (sound.options.stream && !sound.ended) return true;
    Free(channel);
    return false;
  }

  void Free(Channel& channel) {
    if (!channel.sound) return;
    alSourceStop(channel.source);
    // Done after the stop, since a buffer can only be set on a stopped source. For a stream this
    // also drops its queue, so the next Play queues from empty.
    alSourcei(channel.source, AL_BUFFER, 0);
    Sound* sound = Find(channel.sound);
    if (sound && sound->options.stream) sound->channel = -1;
    channel.sound = 0;
    channel.paused = false;
  }

  // Puts the next piece of a stream into a buffer; false once it has ended.
  bool FillStreamBuffer(Sound& sound, ALuint buffer) {
    if (sound.ended) return false;
    size_t filled = 0;
    bool rewound = false;
    while (filled < kStreamChunkFrames) {
      const size_t got = sound.decoder->Read(sound.chunk.data() + filled * static_cast<size_t>(sound.outChannels),
                                            kStreamChunkFrames - filled, sound.outChannels);
      filled += got;
      if (got > 0) {
        rewound = false;
        continue;
      }
      // At the end: a looping stream starts over (an empty file ends it).
      if (!sound.options.loop || rewound) {
        sound.ended = true;
        break;
      }
      sound.decoder->Rewind();
      rewound = true;
    }
    // Nothing is uploaded; the caller leaves the buffer off the queue.
    if (filled == 0) return false;
    alBufferData(buffer, FormatOf(sound.outChannels), sound.chunk.data(),
                 static_cast<ALsizei>(filled * static_cast<size_t>(sound.outChannels) * sizeof(int16_t)),
                 sound.sampleRate);
    return true;
  }

  // Processed buffers are unqueued and refilled. Once the stream has ended they stay off, the
  // queue drains, and Refresh frees the channel when the source stops.
  void Refill(Channel& channel, Sound& sound) {
    ALint processed = 0;
    alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(channel.source, 1, &buffer);
      if (FillStreamBuffer(sound, buffer)) alSourceQueueBuffers(channel.source, 1, &buffer);
    }
    // Ran dry (a long frame): play on from what is queued now.
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    alGetSourcei(channel.source, AL_BUFFERS_QUEUED, &queued);
    // Restarts a source that stopped for want of data, but never one the game paused.
    if (!channel.paused && state == AL_STOPPED && queued > 0) alSourcePlay(channel.source);
  }

  ALCdevice* mDevice;
  ALCcontext* mContext;
  std::vector<Channel> mChannels;
  // Owns every sound; a null slot is a released id.
  std::vector<std::unique_ptr<Sound>> mSounds;  // SoundId - 1
  float mUnitsPerMetre = 1.0f;
  float mRolloff = 1.0f;
  uint64_t mPlayCount = 0;
};

}  // namespace

// Opens the default device and asks for `channels` sources. If OpenAL runs out, fewer are kept.
// Returns null, with the reason in `why`, when there is no device, no context or not one source.
std::unique_ptr<SoundDevice> OpenSoundDevice(int channels, std::string& why) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    why = "no sound output device";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    why = "the sound device refused a context";
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  // Gain falls as reference / (reference + rolloff * (d - reference)), with d held between the
  // reference and maximum distances that Play and Set3DMinMaxDistance set.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  std::vector<ALuint> sources;
  alGetError();
  for (int i = 0; i < channels; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    // Stops at the first source OpenAL refuses, keeping those already made.
    if (alGetError() != AL_NO_ERROR) break;
    sources.push_back(source);
  }
  if (sources.empty()) {
    why = "the sound device has no voices";
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenALSoundDevice>(device, context, std::move(sources));
}

}  // namespace platform
