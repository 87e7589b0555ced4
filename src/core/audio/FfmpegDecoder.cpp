/*
 * Decodes the one audio stream of a ByteSource through libavformat and libavcodec and turns every
 * decoded frame into interleaved stereo float at the output rate. open wraps the source in a
 * custom I/O context, opens and checks the container, opens the codec, then decodes once to prove
 * the file gives sound. read hands out frames from pending_ and refills it through decodeMore,
 * which alternates receiveFrame with av_read_frame and avcodec_send_packet until output appears,
 * the input stalls or the stream ends. convert runs each frame through a resampler that is rebuilt
 * whenever the frame's format changes, and finish drains that resampler at the end. seek resets
 * the decoder, resampler and buffers and sets trimBefore_ so that convert drops the sound before
 * the target.
 */
#include "core/audio/FfmpegDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "core/audio/DecoderFormats.h"

namespace velmo {

namespace {

// The I/O context may swap this buffer for another, so the destructor frees io_->buffer rather
// than the pointer allocated here.
constexpr int kIoBufferSize = 32768;
// Broken packets are skipped; this many in a row mean the rest of the file is noise.
constexpr int kMaxErrorsInARow = 64;
// Every frame in pending_ is two interleaved floats, so read and convert multiply or divide by
// this to move between frames and floats.
constexpr int kOutputChannels = 2;

// A read of zero bytes is reported as AVERROR_EOF rather than returned as 0, and any negative read
// becomes an I/O error.
int readPacket(void* opaque, std::uint8_t* buffer, int size) {
    const int n = static_cast<ByteSource*>(opaque)->read(buffer, size);
    if (n < 0)
        return AVERROR(EIO);
    return n == 0 ? AVERROR_EOF : n;
}

// On success this returns the new absolute position, as the AVIO seek callback requires;
// AVSEEK_SIZE only asks for the size and does not move.
std::int64_t seekSource(void* opaque, std::int64_t offset, int whence) {
    auto* source = static_cast<ByteSource*>(opaque);
    // AVSEEK_FORCE is a hint flag; it is stripped so that the whence comparisons below see the
    // plain mode.
    whence &= ~AVSEEK_FORCE;
    const std::int64_t size = source->size();
    if (whence == AVSEEK_SIZE)
        return size >= 0 ? size : AVERROR(ENOSYS);
    std::int64_t target = offset;
    // For example, at position 500 with offset 100 the target is 600; with SEEK_END, a size of
    // 1000 and an offset of -128 it is 872.
    if (whence == SEEK_CUR)
        target = source->position() + offset;
    else if (whence == SEEK_END) {
        if (size < 0)
            return AVERROR(ENOSYS);
        target = size + offset;
    } else if (whence != SEEK_SET)
        return AVERROR(EINVAL);
    return source->seek(target) ? target : AVERROR(EIO);
}

}  // namespace

// This sets libav's global log level, so it applies to the whole process and not to one decoder.
void FfmpegDecoder::SetLogging(bool trace) {
    av_log_set_level(trace ? AV_LOG_WARNING : AV_LOG_QUIET);
}

bool FfmpegDecoder::HasDemuxer(const char* name) {
    return av_find_input_format(name) != nullptr;
}

FfmpegDecoder::FfmpegDecoder(std::unique_ptr<ByteSource> source, int outputRate)
    : source_(std::move(source)), outputRate_(outputRate) {}

// Each free call accepts a null pointer, so a decoder whose open failed partway is torn down the
// same way. The custom I/O context is not closed by avformat_close_input, so it and its buffer are
// freed last.
FfmpegDecoder::~FfmpegDecoder() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    swr_free(&resampler_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

// Any failure returns null with `error` set; the unique_ptr then runs the destructor on whatever
// was allocated so far.
std::unique_ptr<Decoder> FfmpegDecoder::open(std::unique_ptr<ByteSource> source, int outputRate,
                                             const Limits& limits, AudioError& error) {
    if (!source) {
        error = AudioError::FileOpen;
        return nullptr;
    }
    std::unique_ptr<FfmpegDecoder> d(new FfmpegDecoder(std::move(source), outputRate));
    error = d->openContainer(limits);
    if (error == AudioError::Ok)
        error = d->openCodec();
    if (error != AudioError::Ok)
        return nullptr;
    // Some garbage passes the container probe; a track must give at least some sound.
    d->decodeMore();
    // If the stream ended with nothing pending, the file decoded to no sound at all.
    if (d->ended_ && d->pending_.empty()) {
        error = AudioError::FileFormat;
        return nullptr;
    }
    return d;
}

AudioError FfmpegDecoder::openContainer(const Limits& limits) {
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return AudioError::Memory;
    io_ = avio_alloc_context(buffer, kIoBufferSize, 0, source_.get(), readPacket, nullptr,
                             seekSource);
    if (!io_) {
        av_free(buffer);
        return AudioError::Memory;
    }
    // A download is not seekable in the decoder's sense: it must not jump to the end
    // to look for trailing tags before the bytes are there.
    io_->seekable = source_->randomAccess() ? AVIO_SEEKABLE_NORMAL : 0;
    format_ = avformat_alloc_context();
    if (!format_)
        return AudioError::Memory;
    format_->pb = io_;
    // The whitelist limits probing to the accepted demuxers. The string is duplicated with
    // av_strdup because the format context owns it and frees it on close.
    format_->format_whitelist = av_strdup(AcceptedDemuxers().c_str());
    format_->probesize = limits.probeBytes;
    format_->max_analyze_duration = limits.analyzeMicros;
    if (avformat_open_input(&format_, nullptr, nullptr, nullptr) < 0)
        return AudioError::FileFormat;  // the context is freed and nulled on failure
    // The header's word is checked before the stream analysis decodes anything with it,
    // and again after, for containers that learn the format only from the packets.
    if (const AudioError e = checkDeclaredFormats(); e != AudioError::Ok)
        return e;
    if (avformat_find_stream_info(format_, nullptr) < 0)
        return AudioError::FileFormat;
    if (const AudioError e = checkDeclaredFormats(); e != AudioError::Ok)
        return e;
    // AVERROR_DECODER_NOT_FOUND means an audio stream exists but no decoder is available for it,
    // which is reported as Codec rather than FileFormat.
    streamIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (streamIndex_ < 0)
        return streamIndex_ == AVERROR_DECODER_NOT_FOUND ? AudioError::Codec
                                                         : AudioError::FileFormat;
    // Discarding the other streams lets the demuxer skip their packets. decodeMore still filters
    // packets by stream_index.
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        if (static_cast<int>(i) != streamIndex_)
            format_->streams[i]->discard = AVDISCARD_ALL;
    return AudioError::Ok;
}

// Every audio stream is checked, not only the one that will be played.
AudioError FfmpegDecoder::checkDeclaredFormats() const {
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        const AVCodecParameters* p = format_->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_AUDIO &&
            !PlausibleFormat(p->sample_rate, p->ch_layout.nb_channels))
            return AudioError::Implausible;
    }
    return AudioError::Ok;
}

AudioError FfmpegDecoder::openCodec() {
    AVStream* stream = format_->streams[streamIndex_];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return AudioError::Codec;
    codec_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!codec_ || !packet_ || !frame_)
        return AudioError::Memory;
    if (avcodec_parameters_to_context(codec_, stream->codecpar) < 0)
        return AudioError::Codec;
    // With a single thread, decoding stays on the caller's thread.
    codec_->thread_count = 1;
    // The packet time base lets the decoder express frame timestamps in the stream's time base,
    // which convert relies on when trimming after a seek.
    codec_->pkt_timebase = stream->time_base;
    if (avcodec_open2(codec_, codec, nullptr) < 0)
        return AudioError::Codec;
    info_.sourceRate = codec_->sample_rate;
    info_.sourceChannels = codec_->ch_layout.nb_channels;
    if (info_.sourceRate <= 0 || info_.sourceChannels <= 0)
        return AudioError::FileFormat;
    if (!PlausibleFormat(info_.sourceRate, info_.sourceChannels))
        return AudioError::Implausible;
    // The stream's own duration is preferred, in its time base: 441000 at 1/44100 gives 10 s. The
    // container's duration, in AV_TIME_BASE units, is the fallback; with neither, durationSeconds
    // keeps its default.
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        info_.durationSeconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        info_.durationSeconds = static_cast<double>(format_->duration) / AV_TIME_BASE;
    return AudioError::Ok;
}

// This can return fewer frames than asked, either because the track ended or because a download is
// waiting for bytes; ended() tells the two apart.
std::int64_t FfmpegDecoder::read(float* out, std::int64_t frames) {
    std::int64_t produced = 0;
    while (produced < frames) {
        // For example, 8 floats pending with pendingRead_ at 2 leaves 3 stereo frames.
        const auto available =
            static_cast<std::int64_t>((pending_.size() - pendingRead_) / kOutputChannels);
        if (available > 0) {
            const std::int64_t n = std::min(available, frames - produced);
            std::memcpy(out + produced * kOutputChannels, pending_.data() + pendingRead_,
                        static_cast<std::size_t>(n * kOutputChannels) * sizeof(float));
            pendingRead_ += static_cast<std::size_t>(n * kOutputChannels);
            produced += n;
            continue;
        }
        // pending_ is cleared only once it is fully read, so it never grows across calls.
        pending_.clear();
        pendingRead_ = 0;
        if (ended_)
            break;
        // Passing false returns at once when the source has no bytes ready, so read never blocks.
        decodeMore(false);
        if (pending_.empty() && !ended_)
            break;  // a download waiting for bytes
    }
    return produced;
}

// Frames already queued in the decoder are drained before any new packet is fed in. Once flushing_
// is set, a failed receive means the decoder is empty, so finish() ends the track.
void FfmpegDecoder::decodeMore(bool mayWait) {
    while (pending_.empty() && !ended_) {
        if (receiveFrame())
            continue;
        if (flushing_) {
            finish();
            return;
        }
        if (!mayWait && !source_->readyToRead())
            return;
        const int r = av_read_frame(format_, packet_);
        // An error at end of input is treated like EOF. The null packet puts the decoder into
        // drain mode.
        if (r == AVERROR_EOF || (r < 0 && avio_feof(format_->pb))) {
            avcodec_send_packet(codec_, nullptr);
            flushing_ = true;
            continue;
        }
        // A failed read is skipped. After more than kMaxErrorsInARow consecutive failures the
        // decoder is drained and the track ends.
        if (r < 0) {
            if (++errorsInARow_ > kMaxErrorsInARow) {
                avcodec_send_packet(codec_, nullptr);
                flushing_ = true;
            }
            continue;
        }
        // Packets of other streams are only unreferenced. A packet the decoder rejects counts as
        // an error and is dropped.
        if (packet_->stream_index == streamIndex_ && avcodec_send_packet(codec_, packet_) < 0)
            ++errorsInARow_;
        av_packet_unref(packet_);
        if (errorsInARow_ > kMaxErrorsInARow && !flushing_) {
            avcodec_send_packet(codec_, nullptr);
            flushing_ = true;
        }
    }
}

// EAGAIN (needs more input) and EOF (fully drained) are normal and not counted as errors. A frame
// that decodes resets the count, so it measures failures since the last good frame.
bool FfmpegDecoder::receiveFrame() {
    const int r = avcodec_receive_frame(codec_, frame_);
    if (r < 0) {
        if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
            ++errorsInARow_;
        return false;
    }
    errorsInARow_ = 0;
    convert(frame_);
    av_frame_unref(frame_);
    return true;
}

bool FfmpegDecoder::configureResampler(const AVFrame& frame) {
    const int channels = frame.ch_layout.nb_channels;
    // A frame may change format mid-stream; an absurd one is dropped like a broken packet.
    if (!PlausibleFormat(frame.sample_rate, channels) || frame.sample_rate == 0)
        return false;
    // The resampler is reused only while rate, sample format and channel count all match the
    // frame.
    if (resampler_ && frame.sample_rate == resamplerRate_ && frame.format == resamplerFormat_ &&
        channels == resamplerChannels_)
        return true;
    swr_free(&resampler_);
    AVChannelLayout in{};
    // When the layout has an unspecified order or no channels, the default layout for the count is
    // used. A count of zero falls back to the stream's channel count.
    if (channels > 0 && frame.ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_copy(&in, &frame.ch_layout);
    else
        av_channel_layout_default(&in, channels > 0 ? channels : info_.sourceChannels);
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    // The output is packed stereo float at outputRate_, which matches the interleaved pending_.
    int r = swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_FLT, outputRate_, &in,
                                static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0,
                                nullptr);
    const bool mono = in.nb_channels == 1;
    av_channel_layout_uninit(&in);
    // A mono track plays at full level on both speakers (the resampler's own mix would
    // lower it by 3 dB).
    static constexpr double kMonoToStereo[] = {1.0, 1.0};
    // With stride 1 and one input channel, matrix[0] feeds the left output and matrix[1] the
    // right, each at gain 1.
    if (r >= 0 && mono)
        r = swr_set_matrix(resampler_, kMonoToStereo, 1);
    // On failure the resampler is freed, so the next frame tries to build it again.
    if (r < 0 || swr_init(resampler_) < 0) {
        swr_free(&resampler_);
        return false;
    }
    // The format is remembered only after a successful init, so a failed one is never reused.
    resamplerRate_ = frame.sample_rate;
    resamplerFormat_ = frame.format;
    resamplerChannels_ = channels;
    return true;
}

void FfmpegDecoder::convert(const AVFrame* frame) {
    if (frame->nb_samples <= 0 || !configureResampler(*frame))
        return;
    // room is an upper bound on the output. pending_ grows by that much and then shrinks to what
    // was converted: for room 1000 and got 940, it grows by 2000 floats and keeps 1880.
    const int room = swr_get_out_samples(resampler_, frame->nb_samples);
    if (room <= 0)
        return;
    const std::size_t base = pending_.size();
    pending_.resize(base + static_cast<std::size_t>(room) * kOutputChannels);
    auto* out = reinterpret_cast<std::uint8_t*>(pending_.data() + base);
    const int got =
        swr_convert(resampler_, &out, room, const_cast<const std::uint8_t**>(frame->extended_data),
                    frame->nb_samples);
    pending_.resize(base + static_cast<std::size_t>(std::max(got, 0)) * kOutputChannels);
    // A negative trimBefore_ means no seek is waiting to be trimmed.
    if (trimBefore_ < 0)
        return;
    // After a seek the container lands on a packet at or before the target; the sound
    // before the target is dropped so playback starts exactly there.
    const std::int64_t pts = frame->best_effort_timestamp;
    // Without a timestamp the start of the frame is unknown, so trimming is given up.
    if (pts == AV_NOPTS_VALUE) {
        trimBefore_ = -1;
        return;
    }
    const double start =
        static_cast<double>(pts) * av_q2d(format_->streams[streamIndex_]->time_base);
    // For example, a seek to 10.0 s, a frame starting at 9.5 s and a 44100 rate give a drop of
    // 22050 frames. A negative drop, meaning the frame starts after the target, removes nothing.
    const auto drop = static_cast<std::int64_t>(std::llround((trimBefore_ - start) * outputRate_));
    const auto have = static_cast<std::int64_t>((pending_.size() - base) / kOutputChannels);
    // When the whole frame lies before the target it is discarded, and trimBefore_ stays set for
    // the next frame.
    if (drop >= have) {
        pending_.resize(base);
        return;
    }
    if (drop > 0)
        pending_.erase(
            pending_.begin() + static_cast<std::ptrdiff_t>(base),
            pending_.begin() + static_cast<std::ptrdiff_t>(base + drop * kOutputChannels));
    trimBefore_ = -1;
}

// A convert call with no input flushes the samples the resampler still holds. ended_ is set only
// afterwards, so read still delivers them.
void FfmpegDecoder::finish() {
    if (resampler_) {
        const int room = swr_get_out_samples(resampler_, 0);
        if (room > 0) {
            const std::size_t base = pending_.size();
            pending_.resize(base + static_cast<std::size_t>(room) * kOutputChannels);
            auto* out = reinterpret_cast<std::uint8_t*>(pending_.data() + base);
            const int got = swr_convert(resampler_, &out, room, nullptr, 0);
            pending_.resize(base + static_cast<std::size_t>(std::max(got, 0)) * kOutputChannels);
        }
    }
    ended_ = true;
}

bool FfmpegDecoder::seek(double seconds) {
    // The target is in AV_TIME_BASE units and negative times are clamped to 0; 12.5 s becomes
    // 12500000.
    const auto target = static_cast<std::int64_t>(std::max(0.0, seconds) * AV_TIME_BASE);
    // The first call seeks to a keyframe at or before the target on the default stream. The
    // fallback accepts any position. If both fail, nothing is reset.
    if (av_seek_frame(format_, -1, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(format_, -1, INT64_MIN, target, INT64_MAX, 0) < 0)
        return false;
    avcodec_flush_buffers(codec_);
    // The resampler is freed so that samples buffered before the seek are not played after it;
    // convert rebuilds it on the next frame.
    swr_free(&resampler_);
    pending_.clear();
    pendingRead_ = 0;
    flushing_ = false;
    ended_ = false;
    errorsInARow_ = 0;
    trimBefore_ = std::max(0.0, seconds);
    return true;
}

}  // namespace velmo
