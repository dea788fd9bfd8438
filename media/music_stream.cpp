/*
 * Opens Ogg Vorbis bytes, mapped from a file or borrowed, into a push-data decoder whose
 * allocations all come from the track's memory vector, and decodes them frame by frame into
 * interleaved 16-bit or float values. Both open calls first close the old track; OpenDecoder then
 * checks the file and starts the decoder. DecodeMusicQuarter moves track.consumed through the
 * data, and RewindMusicTrack reopens from byte 0 without the check. CloseMusicTrack ends the
 * decoder before the memory it lives in is released.
 */
#include "media/music_stream.h"

#include <climits>
#include <cstring>
#include <utility>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "media/ogg_vorbis_check.h"
#include "platform/platform.h"

namespace {

// The decoder takes an int length, so a larger size is cut to INT_MAX: 3,000,000,000 bytes are
// offered as 2,147,483,647, and the decoder sees only that prefix.
int ClampedLength(uint32_t bytes) {
    return bytes > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes);
}

// Opens the decoder on track.data from the start; fills rate and channels. The file is checked
// first unless it has been already (a rewind). The decoder's memory area grows while the decoder
// reports that it is too small, up to kMusicDecoderMemoryMax.
bool OpenDecoder(MusicTrack& track, bool check) {
    if (track.data == nullptr || track.size == 0) return false;
    OggVorbisFacts facts;
    if (check && !CheckOggVorbis(track.data, track.size, kMusicMaxRate, &facts)) return false;
    // A rewind reuses the size an earlier open grew to, so the doublings are not repeated.
    size_t memory = track.memory.empty() ? kMusicDecoderMemory : track.memory.size();
    for (;;) {
        // The area is replaced only when its size changes, and the swap frees the old one.
        if (track.memory.size() != memory) std::vector<char>(memory).swap(track.memory);
        stb_vorbis_alloc area;
        area.alloc_buffer = track.memory.data();
        area.alloc_buffer_length_in_bytes = static_cast<int>(memory);
        int used = 0;
        int error = 0;
        stb_vorbis* decoder =
            stb_vorbis_open_pushdata(track.data, ClampedLength(track.size), &used, &error, &area);
        if (decoder != nullptr) {
            const stb_vorbis_info info = stb_vorbis_get_info(decoder);
            // A decoder is kept only with 1 or more channels, a rate from 1 to kMusicMaxRate and a
            // header length within the file; otherwise it is closed here, before the track holds
            // it.
            if (info.channels < 1 || info.sample_rate < 1 ||
                info.sample_rate > static_cast<unsigned>(kMusicMaxRate) || used < 0 ||
                static_cast<uint32_t>(used) > track.size) {
                stb_vorbis_close(decoder);
                return false;
            }
            track.decoder = decoder;
            // Decoding later goes on from just past the headers the open used.
            track.consumed = static_cast<uint32_t>(used);
            track.rate = static_cast<int32_t>(info.sample_rate);
            track.channels = info.channels;
            return true;
        }
        // Only an out-of-memory failure is retried, with twice the area. From 256 KiB the retries
        // are 512 KiB, 1, 2, 4, 8 and 16 MiB, and a failure at 16 MiB ends the open: seven tries
        // in all.
        if (error != VORBIS_outofmem || memory >= kMusicDecoderMemoryMax) return false;
        memory *= 2;
    }
}

// Which decoder channel feeds the right-hand output: Vorbis orders 3, 5 and more channels as
// left, centre, right, ...; 4 channels as front left, front right, rear left, rear right.
int RightSourceChannel(int sourceChannels) {
    if (sourceChannels <= 1) return 0;
    if (sourceChannels == 2 || sourceChannels == 4) return 1;
    return 2;
}

float ClampSample(float v) {
    if (v != v) return 0.0f;  // NaN
    if (v > 1.0f) return 1.0f;
    if (v < -1.0f) return -1.0f;
    return v;
}

}  // namespace

bool OpenMusicTrackOnMemoryForTests(MusicTrack& track, const uint8_t* data, uint32_t size,
                            const std::string& name) {
    // Any track held before is released first, its view unmapped if it was mapped.
    CloseMusicTrack(track);
    track.data = data;
    track.size = size;
    track.mapped = false;
    track.name = name;
    // The bytes are borrowed and no decoder is open, so the record is emptied without closing, and
    // the caller's data is left alone.
    if (!OpenDecoder(track, true)) {
        track = MusicTrack();
        return false;
    }
    return true;
}

bool OpenMusicTrack(MusicTrack& track, const char* file) {
    CloseMusicTrack(track);
    if (file == nullptr || file[0] == '\0') return false;
    uint32_t size = 0;
    const void* view = MapFileToMemory(GetResourceFilename(file).c_str(), &size);
    if (view == nullptr) return false;
    track.data = static_cast<const uint8_t*>(view);
    track.size = size;
    track.mapped = true;
    track.name = file;
    if (!OpenDecoder(track, true)) {
        // Closing rather than resetting unmaps the view.
        CloseMusicTrack(track);
        return false;
    }
    return true;
}

bool RewindMusicTrack(MusicTrack& track) {
    if (track.decoder != nullptr) {
        stb_vorbis_close(track.decoder);
        track.decoder = nullptr;
    }
    track.consumed = 0;
    // The data was checked when first opened, so the check is skipped. A record with no data fails
    // here and stays not IsOpen.
    return OpenDecoder(track, false);
}

void CloseMusicTrack(MusicTrack& track) {
    if (track.decoder != nullptr) stb_vorbis_close(track.decoder);
    if (track.mapped && track.data != nullptr) UnmapFile(track.data);
    // The decoder was closed above, before this reset frees the memory vector it lives in.
    track = MusicTrack();
}

void MoveMusicTrack(MusicTrack& to, MusicTrack& from) {
    // Without this guard the close below would end the very track being handed over.
    if (&to == &from) return;
    CloseMusicTrack(to);
    to = std::move(from);  // the decoder's memory moves with it, unchanged
    // The move copies the raw decoder pointer, so `from` is emptied; otherwise two records would
    // close one decoder.
    from = MusicTrack();
}

void AppendMusicSamples(std::vector<uint8_t>& staging, float** pcm, int sourceChannels,
                        int outputChannels, int samples, bool asFloat) {
    if (pcm == nullptr || samples <= 0 || sourceChannels < 1) return;
    // Any count other than 2 is taken as mono.
    if (outputChannels != 2) outputChannels = 1;
    const int right = RightSourceChannel(sourceChannels);  // mono feeds both sides
    const size_t valueSize = asFloat ? sizeof(float) : sizeof(int16_t);
    const size_t start = staging.size();
    // Room is made once. For example, 1024 stereo frames as 16-bit take 1024 x 2 x 2 = 4096 bytes.
    staging.resize(start + static_cast<size_t>(samples) * outputChannels * valueSize);
    uint8_t* out = staging.data() + start;
    for (int i = 0; i < samples; ++i) {
        for (int c = 0; c < outputChannels; ++c) {
            // Output channel 0 reads plane 0, and channel 1 reads the right-hand plane chosen
            // above, so 6-channel input skips the centre at plane 1.
            const float* plane = pcm[c == 0 ? 0 : right];
            const float v = plane != nullptr ? plane[i] : 0.0f;
            if (asFloat) {
                const float clamped = ClampSample(v);
                std::memcpy(out, &clamped, sizeof clamped);
            } else {
                // Truncation goes toward zero: 0.5 gives 16383 and -1.0 gives -32767.
                const int16_t s = static_cast<int16_t>(ClampSample(v) * 32767.0f);
                std::memcpy(out, &s, sizeof s);
            }
            out += valueSize;
        }
    }
}

size_t DecodeMusicQuarter(MusicTrack& track, std::vector<uint8_t>& staging, bool asFloat) {
    staging.clear();
    if (!track.IsOpen()) return 0;
    const int outputChannels = track.OutputChannels();
    // At 44100 Hz stereo the target is 44100 x 2 / 4 = 22050 values. Whole frames are appended, so
    // a call can gather more.
    const uint64_t target = static_cast<uint64_t>(track.rate) * outputChannels / 4;
    uint64_t gathered = 0;
    // The `gathered == 0` term keeps decoding past frames that give no samples, so a call stops
    // only with audio, at the end of the data, or on a decoder failure.
    while (gathered < target || gathered == 0) {
        if (track.consumed >= track.size) break;
        int frameChannels = 0;
        int samples = 0;
        float** pcm = nullptr;
        const int used = stb_vorbis_decode_frame_pushdata(
            track.decoder, track.data + track.consumed, ClampedLength(track.size - track.consumed),
            &frameChannels, &pcm, &samples);
        if (used < 0) break;
        // A report of more bytes than remain ends the track instead of moving consumed past size.
        if (static_cast<uint32_t>(used) > track.size - track.consumed) {
            track.consumed = track.size;
        } else {
            track.consumed += static_cast<uint32_t>(used);
        }
        if (samples > 0 && pcm != nullptr) {
            // The smaller of the frame's and the opened channel counts is used, so no plane beyond
            // either is read.
            const int channels = frameChannels < track.channels ? frameChannels : track.channels;
            AppendMusicSamples(staging, pcm, channels, outputChannels, samples, asFloat);
            gathered += static_cast<uint64_t>(samples) * outputChannels;
        }
        if (used == 0) break;  // no progress: the rest of the file cannot be decoded
    }
    // A result of 0 means nothing more was decoded. The 22050 values above come to 44100 bytes as
    // 16-bit or 88200 as floats.
    return staging.size();
}
