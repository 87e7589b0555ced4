/*
 * Demuxes and decodes one file's best audio stream with FFmpeg, counting decoded frames per
 * channel. Any failure in the constructor leaves codec_ null, so ok() is false, decodeUntil
 * returns at once and rate() gives 0. The running total in samples_ persists between calls, so a
 * paced caller can raise its target burst by burst.
 */
#include "audio/BareDecode.h"

#include <limits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

BareDecode::BareDecode(const std::string& path) {
    if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0)
        return;
    avformat_find_stream_info(format_, nullptr);
    index_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index_ < 0)
        return;
    const AVCodec* codec = avcodec_find_decoder(format_->streams[index_]->codecpar->codec_id);
    codec_ = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(codec_, format_->streams[index_]->codecpar);
    codec_->thread_count = 1;
    if (avcodec_open2(codec_, codec, nullptr) < 0) {
        avcodec_free_context(&codec_);
        return;
    }
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
}

BareDecode::~BareDecode() {
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
}

int BareDecode::rate() const {
    return codec_ ? codec_->sample_rate : 0;
}

std::int64_t BareDecode::decodeUntil(std::int64_t samples) {
    // The target is checked only before each read, so one packet's frames can overshoot it; end of
    // file or a read error also ends the loop.
    while (ok() && samples_ < samples && av_read_frame(format_, packet_) >= 0) {
        if (packet_->stream_index == index_ && avcodec_send_packet(codec_, packet_) >= 0)
            while (avcodec_receive_frame(codec_, frame_) >= 0)
                samples_ += frame_->nb_samples;
        av_packet_unref(packet_);
    }
    return samples_;
}

std::int64_t BareDecode::decodeAll() {
    return decodeUntil(std::numeric_limits<std::int64_t>::max());
}
