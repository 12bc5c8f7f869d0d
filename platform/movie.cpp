/*
 * Plays one AVI movie at a time over the game's 640x480 picture with ffmpeg, and writes AVI files
 * from RGB frames and 16-bit PCM. Playback reads the file through the platform file layer and
 * decodes packets into a queue of frames, each stamped with milliseconds from the first frame.
 * PlatMovieService runs on the main thread and follows the tick count: it drops frames whose time
 * has passed, converts the latest due one to 16-bit pixels and hands it to the display, while
 * sound is resampled into a stream on the movie's own audio device. All playback state hangs off
 * gMovie, and every public call checks its movie pointer against it. The writer sets up its
 * encoders and the AVI muxer in PlatMovieWriterOpen and takes frames and sound in any order. It
 * marks itself failed at the first error, and only PlatMovieWriterClose flushes the encoders and
 * finishes the file.
 */
#include "platform/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/bytes.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/internal.h"
#include "platform/system.h"

namespace {

// The fixed size of the window's picture: stretched frames are scaled to it, and the picture
// buffers and the column table are sized by it.
constexpr int kWidth = 640, kHeight = 480;
constexpr int kMaxSide = 4096;           // frames beyond this are taken as damage
constexpr size_t kMaxQueuedFrames = 16;  // decoded frames kept ahead of the clock
// Bytes of the buffer each NewIo hands to ffmpeg for reading or writing.
constexpr int kIoBuffer = 32768;

// ffmpeg's messages go to the debugger output.
void LogToDebugger(void* avcl, int level, const char* fmt, va_list vl) {
  // Lower ffmpeg levels are more severe, so only warnings and worse pass, and only while debug
  // output is on.
  if (level > AV_LOG_WARNING || !PlatDebugOutputEnabled()) return;
  char line[1024];
  // Asks av_log_format_line2 to put the context's prefix at the start of the line; it starts fresh
  // for each message.
  int prefix = 1;
  av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &prefix);
  PlatDebugOutput(line);
}

// Installs the callback once per process; both the player and the writer call this before touching
// ffmpeg.
void RouteLog() {
  static bool done = false;
  if (done) return;
  done = true;
  av_log_set_callback(LogToDebugger);
}

// A file of the file layer as ffmpeg's byte stream.
int ReadBytes(void* opaque, uint8_t* buf, int size) {
  // Negative sizes are read as zero bytes. A read of nothing is reported as AVERROR_EOF, because a
  // plain 0 is not taken as the end of the stream.
  const size_t n = PlatFileRead(static_cast<PlatFile*>(opaque), buf, static_cast<size_t>(std::max(size, 0)));
  return n ? static_cast<int>(n) : AVERROR_EOF;
}

int WriteBytes(void* opaque, uint8_t* buf, int size) {
  const size_t n = PlatFileWrite(static_cast<PlatFile*>(opaque), buf, static_cast<size_t>(std::max(size, 0)));
  // A short write counts as an I/O error, so avio records the failure that PlatMovieWriterClose
  // later checks.
  return n == static_cast<size_t>(size) ? size : AVERROR(EIO);
}

// ffmpeg's seek callback: AVSEEK_SIZE only asks for the size, and the AVSEEK_FORCE bit is dropped
// before the target is worked out. For example, SEEK_END with offset -8 on a 1000-byte file seeks
// to 992. Unknown modes, negative targets and failed seeks give -1.
int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
  auto* f = static_cast<PlatFile*>(opaque);
  const int64_t size = PlatFileSize(f);
  if (whence & AVSEEK_SIZE) return size;
  whence &= ~AVSEEK_FORCE;
  int64_t to = offset;
  if (whence == SEEK_CUR)
    to += PlatFileTell(f);
  else if (whence == SEEK_END)
    to += size;
  else if (whence != SEEK_SET)
    return -1;
  if (to < 0 || !PlatFileSeek(f, to)) return -1;
  return to;
}

// A reading context gets only ReadBytes and a writing one only WriteBytes; both get SeekBytes,
// with the file as their opaque pointer. The buffer is freed here only if the context cannot be
// made; after that the context owns it.
AVIOContext* NewIo(PlatFile* file, bool write) {
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
  if (!buffer) return nullptr;
  AVIOContext* io = avio_alloc_context(buffer, kIoBuffer, write ? 1 : 0, file, write ? nullptr : ReadBytes,
                                       write ? WriteBytes : nullptr, SeekBytes);
  if (!io) av_free(buffer);
  return io;
}

// Frees the context's current buffer, which avio may have replaced, and then the context itself;
// *io ends null. Does nothing when *io is already null.
void FreeIo(AVIOContext** io) {
  if (!*io) return;
  av_freep(&(*io)->buffer);
  avio_context_free(io);
}

// A decoded frame waiting in the queue; the queue owns the frame until it is shown or freed.
struct Shown {
  AVFrame* frame;
  int64_t ms;  // when it is due, from the movie's start
};

}  // namespace

// The open movie: the file, avio and demuxer chain, its decoders and converters, the queue of
// decoded frames, and the timing and pixel buffers used to show them. swrRate, swrFormat and
// swrChannels record the input the resampler was built for. outRate keeps its default until a
// device gives its rate. firstPts is the time stamp that becomes 0 ms, decodedCount stands in for
// missing time stamps, startTick is the base of Elapsed, and columnsFor is the source width the
// column table was built for.
struct PlatMovie {
  std::string path;
  PlatMovieFit fit = PLAT_MOVIE_STRETCH;
  PlatRect client{0, 0, kWidth, kHeight};
  PlatFile* file = nullptr;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  int videoIndex = -1, soundIndex = -1;
  AVPacket* packet = nullptr;
  AVFrame* decoded = nullptr;
  SwsContext* sws = nullptr;
  SwrContext* swr = nullptr;
  int swrRate = 0, swrFormat = -1, swrChannels = 0;
  PlatAudio* audio = nullptr;
  PlatStream* stream = nullptr;
  uint32_t outRate = 48000;
  int width = 0, height = 0;
  std::deque<Shown> queue;
  int64_t firstPts = AV_NOPTS_VALUE;
  int64_t frameMs = 40;      // one frame's time at the stream's rate
  int64_t lastShownMs = -1;  // -1: nothing shown yet
  int64_t decodedCount = 0;
  bool ended = false;  // nothing more will be decoded
  uint32_t startTick = 0;
  bool is565 = true;
  std::vector<uint16_t> background;  // the game's picture behind a centred movie
  std::vector<uint16_t> picture;     // what the window shows
  std::vector<uint8_t> rgb;          // one converted frame
  std::vector<int> columns;          // source column of each picture column (stretched)
  int columnsFor = -1;
  std::vector<int16_t> pcm;
};

namespace {

// gMovie is the only open movie. gInService keeps PlatMovieService from running inside itself.
PlatMovie* gMovie = nullptr;
bool gInService = false;
// The pictures' blocks, kept from one movie to the next: a movie opened for a
// moment takes no new 640x480 blocks.
std::vector<uint16_t> gSpareBackground, gSparePicture;

// Reports the damage and stops decoding; frames already queued still play, and the last one stays
// shown.
void Damaged(PlatMovie& m, const char* what) {
  PlatDataDamaged(m.path.c_str(), nullptr, (std::string(what) + "; it ends there").c_str());
  m.ended = true;
}

// Why a file is shorter than its RIFF header says (it plays what it holds);
// empty when it is whole.
std::string CutShort(PlatFile* file) {
  // A RIFF header's size field counts the bytes after its 8-byte header. If the field says 1000,
  // the whole file is 1008 bytes, and a 600-byte file gets the message.
  uint8_t header[8];
  const int64_t size = PlatFileSize(file);
  std::string why;
  if (PlatFileSeek(file, 0) && PlatFileRead(file, header, 8) == 8 && std::memcmp(header, "RIFF", 4) == 0) {
    const uint64_t whole = uint64_t{8} + PlatGetLe32(header + 4);
    if (size >= 0 && static_cast<uint64_t>(size) < whole)
      why = "truncated: it holds " + std::to_string(size) + " of its " + std::to_string(whole) +
            " bytes; it plays what it holds";
  }
  // Rewinds whatever the read did, so ffmpeg starts reading at byte 0.
  PlatFileSeek(file, 0);
  return why;
}

// Tears down in dependency order: the sound stream before its device, the demuxer before the avio
// context it reads through, and that context before the file it uses. The picture buffers go back
// to the spares for the next movie. It is also used on movies that failed partway through opening.
void FreeMovie(PlatMovie* m) {
  for (Shown& s : m->queue) av_frame_free(&s.frame);
  m->queue.clear();
  PlatStreamRelease(m->stream);
  PlatAudioClose(m->audio);
  sws_freeContext(m->sws);
  swr_free(&m->swr);
  av_frame_free(&m->decoded);
  av_packet_free(&m->packet);
  avcodec_free_context(&m->video);
  avcodec_free_context(&m->sound);
  avformat_close_input(&m->format);
  FreeIo(&m->io);
  if (m->file) PlatFileClose(m->file);
  gSpareBackground.swap(m->background);
  gSparePicture.swap(m->picture);
  delete m;
}

// Null when there is no decoder for the stream, or when the context cannot be allocated, filled or
// opened; avcodec_free_context leaves c null on those failures.
AVCodecContext* OpenDecoder(AVStream* st) {
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  c->thread_count = 1;  // the same frames every run
  if (avcodec_parameters_to_context(c, st->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0)
    avcodec_free_context(&c);
  return c;
}

// The sound resampled to the device's rate as 16-bit stereo; mono goes to both
// sides at its full level, as the mixer plays a mono sound.
void QueueSound(PlatMovie& m, const AVFrame* f) {
  // Without a stream, as when no device opened, the sound is decoded and dropped.
  if (!m.stream || f->nb_samples <= 0) return;
  const int channels = f->ch_layout.nb_channels;
  // Mono stays one channel through the resampler and is widened below; any other layout is mixed
  // down to stereo.
  const int outChannels = channels == 1 ? 1 : 2;
  // The resampler is rebuilt only when the input's rate, format or channel count changes. If
  // building fails it is left null, so the next frame tries again.
  if (!m.swr || m.swrRate != f->sample_rate || m.swrFormat != f->format || m.swrChannels != channels) {
    swr_free(&m.swr);
    AVChannelLayout out{};
    av_channel_layout_default(&out, outChannels);
    AVChannelLayout in{};
    if (av_channel_layout_copy(&in, &f->ch_layout) < 0) return;
    const int made = swr_alloc_set_opts2(&m.swr, &out, AV_SAMPLE_FMT_S16, static_cast<int>(m.outRate), &in,
                                         static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (made < 0 || swr_init(m.swr) < 0) {
      swr_free(&m.swr);
      return;
    }
    m.swrRate = f->sample_rate;
    m.swrFormat = f->format;
    m.swrChannels = channels;
  }
  // room is the most output sample frames this input can give. pcm holds two values per frame, so
  // mono output still fits after widening.
  const int room = swr_get_out_samples(m.swr, f->nb_samples);
  if (room <= 0) return;
  m.pcm.resize(static_cast<size_t>(room) * 2);
  uint8_t* out = reinterpret_cast<uint8_t*>(m.pcm.data());
  const int got = swr_convert(m.swr, &out, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
  if (got <= 0) return;
  // Widening runs backwards, so each mono value i is read before slots 2i and 2i+1 are written:
  // i=1 reads pcm[1] before writing pcm[2] and pcm[3], and i=0 writes pcm[0] and pcm[1] last.
  if (outChannels == 1)
    for (int i = got - 1; i >= 0; --i)
      m.pcm[2 * static_cast<size_t>(i)] = m.pcm[2 * static_cast<size_t>(i) + 1] = m.pcm[static_cast<size_t>(i)];
  // got counts sample frames, each a stereo pair by now.
  PlatStreamQueue(m.stream, m.pcm.data(), static_cast<size_t>(got));
}

// Takes every frame the video decoder has ready. Returns true once the decoder wants more input or
// has finished, and false on a decode error, a size outside 1..kMaxSide, or a failed clone. Times
// are milliseconds from the first frame and never go backwards, so the queue stays in due order.
// With a time base of 1/15, a frame 30 ticks after the first is due at 2000 ms.
bool TakeVideoFrames(PlatMovie& m) {
  for (;;) {
    const int r = avcodec_receive_frame(m.video, m.decoded);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    if (m.decoded->width <= 0 || m.decoded->height <= 0 || m.decoded->width > kMaxSide || m.decoded->height > kMaxSide)
      return false;
    int64_t pts = m.decoded->best_effort_timestamp;
    // Streams without time stamps are timed by frame count in the stream's time base.
    if (pts == AV_NOPTS_VALUE) pts = m.decodedCount;
    if (m.firstPts == AV_NOPTS_VALUE) m.firstPts = pts;
    const AVRational tb = m.format->streams[m.videoIndex]->time_base;
    int64_t ms = av_rescale_q(pts - m.firstPts, tb, AVRational{1, 1000});
    if (!m.queue.empty()) ms = std::max(ms, m.queue.back().ms);
    ++m.decodedCount;
    m.queue.push_back({av_frame_clone(m.decoded), ms});
    av_frame_unref(m.decoded);
    if (!m.queue.back().frame) return false;
  }
}

// Sound decode errors just end the loop; a movie is never marked damaged for its sound.
void TakeSoundFrames(PlatMovie& m) {
  while (avcodec_receive_frame(m.sound, m.decoded) == 0) {
    QueueSound(m, m.decoded);
    av_frame_unref(m.decoded);
  }
}

// Reads and decodes one packet; at the end of the file the decoders give what
// they still hold.
void ReadOne(PlatMovie& m) {
  // A read error other than the end of the file damages the movie. At the end, null packets flush
  // both decoders, what they still hold is taken, and decoding stops. Packets of other streams are
  // dropped, and a sound packet the decoder refuses is skipped.
  const int r = av_read_frame(m.format, m.packet);
  if (r < 0) {
    if (r != AVERROR_EOF) {
      Damaged(m, "it cannot be read on");
      return;
    }
    avcodec_send_packet(m.video, nullptr);
    if (!TakeVideoFrames(m)) Damaged(m, "a frame does not decode");
    if (m.sound) {
      avcodec_send_packet(m.sound, nullptr);
      TakeSoundFrames(m);
    }
    m.ended = true;
    return;
  }
  if (m.packet->stream_index == m.videoIndex) {
    if (avcodec_send_packet(m.video, m.packet) < 0 || !TakeVideoFrames(m)) Damaged(m, "a frame does not decode");
  } else if (m.sound && m.packet->stream_index == m.soundIndex) {
    if (avcodec_send_packet(m.sound, m.packet) == 0) TakeSoundFrames(m);
  }
  av_packet_unref(m.packet);
}

// Decodes ahead of the clock: the next frame after the one due now, and a
// quarter second of sound.
void Fill(PlatMovie& m, int64_t elapsed) {
  // Reads packets until 16 frames are queued, or until the newest queued frame is still in the
  // future and the stream holds at least outRate/4, a quarter second at that rate (12000 at
  // 48000).
  while (!m.ended && m.queue.size() < kMaxQueuedFrames) {
    const bool needVideo = m.queue.empty() || m.queue.back().ms <= elapsed;
    const bool needSound = m.stream && PlatStreamQueued(m.stream) < m.outRate / 4;
    if (!needVideo && !needSound) break;
    ReadOne(m);
  }
}

// Keeps the top bits of each channel. For 565, red goes to bits 11-15, green to bits 5-10 and blue
// to bits 0-4; for 555, each gets 5 bits at 10, 5 and 0. For example, (255, 128, 0) packs as 565
// to 0xFC00.
uint16_t Pack(const uint8_t* p, bool is565) {
  return is565 ? static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3)
               : static_cast<uint16_t>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | p[2] >> 3);
}

// Converts a frame to the picture: stretched to 640x480 by nearest pixels, or
// at its size centred in the client rectangle over the game's picture.
bool Compose(PlatMovie& m, const AVFrame* f) {
  const int w = f->width, h = f->height;
  // Converts the frame to packed RGB24 at its own size by point sampling; the cached context is
  // reused while the size and format stay the same.
  m.sws = sws_getCachedContext(m.sws, w, h, static_cast<AVPixelFormat>(f->format), w, h, AV_PIX_FMT_RGB24, SWS_POINT,
                               nullptr, nullptr, nullptr);
  if (!m.sws) return false;
  m.rgb.resize(static_cast<size_t>(w) * h * 3);
  uint8_t* planes[4] = {m.rgb.data(), nullptr, nullptr, nullptr};
  int pitches[4] = {w * 3, 0, 0, 0};
  if (sws_scale(m.sws, f->data, f->linesize, 0, h, planes, pitches) != h) return false;
  if (m.fit == PLAT_MOVIE_STRETCH) {
    m.picture.resize(static_cast<size_t>(kWidth) * kHeight);
    // The column table is rebuilt only when the frame width changes. For a 320-wide frame, picture
    // columns 0, 1, 2, 3 take source columns 0, 0, 1, 1; rows are picked the same way by y * h /
    // 480.
    if (m.columnsFor != w) {
      m.columns.resize(kWidth);
      for (int x = 0; x < kWidth; ++x) m.columns[static_cast<size_t>(x)] = x * w / kWidth;
      m.columnsFor = w;
    }
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* row = m.rgb.data() + static_cast<size_t>(y * h / kHeight) * w * 3;
      uint16_t* out = m.picture.data() + static_cast<size_t>(y) * kWidth;
      for (int x = 0; x < kWidth; ++x) out[x] = Pack(row + m.columns[static_cast<size_t>(x)] * 3, m.is565);
    }
    return true;
  }
  // A centred frame starts from the game's picture. It is placed at the middle of the client
  // rectangle and cut to both that rectangle and 640x480. An 800-wide frame in a 640-wide client
  // at x 0 gets ox = -80 and x0 = 0, so each row starts at source column 80.
  m.picture = m.background;
  const int ox = m.client.x + (m.client.w - w) / 2, oy = m.client.y + (m.client.h - h) / 2;
  const int x0 = std::max({ox, m.client.x, 0}), x1 = std::min({ox + w, m.client.x + m.client.w, kWidth});
  const int y0 = std::max({oy, m.client.y, 0}), y1 = std::min({oy + h, m.client.y + m.client.h, kHeight});
  for (int y = y0; y < y1; ++y) {
    const uint8_t* row = m.rgb.data() + (static_cast<size_t>(y - oy) * w + (x0 - ox)) * 3;
    uint16_t* out = m.picture.data() + static_cast<size_t>(y) * kWidth;
    for (int x = x0; x < x1; ++x, row += 3) out[x] = Pack(row, m.is565);
  }
  return true;
}

int64_t Elapsed(const PlatMovie& m) { return static_cast<int64_t>(PlatGetTickCount() - m.startTick); }

// When, from the movie's start, the next frame is due, or its last one has
// been shown for its time; -1 when it is over.
int64_t NextChangeMs(const PlatMovie& m) {
  // The front frame's due time when one is queued. While decoding is still behind, the answer is
  // one millisecond from now. After the end it is the moment the last frame's time runs out, and
  // -1 once that has passed.
  if (!m.queue.empty()) return m.queue.front().ms;
  if (!m.ended) return Elapsed(m) + 1;  // decoding has not caught up: soon
  const int64_t over = m.lastShownMs + m.frameMs;
  return Elapsed(m) < over ? over : -1;
}

}  // namespace

namespace plat {

bool MovieCovers() { return gMovie != nullptr; }

const uint16_t* MoviePicture() {
  // Null until the first frame has been shown, so the game's own picture stays up until then.
  return gMovie && gMovie->lastShownMs >= 0 && !gMovie->picture.empty() ? gMovie->picture.data() : nullptr;
}

}  // namespace plat

// Only one movie exists: opening closes the current one first. The movie counts as open only after
// a first frame has decoded. A failure reports why, frees everything and returns null.
PlatMovie* PlatMovieOpen(PlatWindow* window, const char* gamePath, PlatMovieFit fit) {
  if (gMovie) PlatMovieClose(gMovie);
  if (!gamePath) return nullptr;
  RouteLog();
  auto* m = new PlatMovie;
  // The spare buffers are reused; clear keeps their capacity.
  m->background.swap(gSpareBackground);
  m->picture.swap(gSparePicture);
  m->background.clear();
  m->picture.clear();
  m->path = gamePath;
  m->fit = fit;
  m->file = PlatFileOpenRead(gamePath);
  // The AVI demuxer is forced, whatever the file's name says.
  const AVInputFormat* avi = av_find_input_format("avi");
  const char* why = "it is no AVI with a video stream";
  if (!m->file) {
    PlatLoadFailed(gamePath, nullptr, PLAT_LOAD_UNUSABLE, "the movie cannot be opened");
    FreeMovie(m);
    return nullptr;
  }
  // Read before ffmpeg touches the file; CutShort leaves the position at 0 again.
  const std::string cutShort = CutShort(m->file);
  bool ok = avi && (m->io = NewIo(m->file, false)) && (m->format = avformat_alloc_context());
  if (ok) {
    m->format->pb = m->io;
    // Marks the avio context as ours, so closing the demuxer leaves it to FreeIo.
    m->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // avformat_open_input frees the context when it fails.
    ok = avformat_open_input(&m->format, gamePath, avi, nullptr) == 0 &&
         avformat_find_stream_info(m->format, nullptr) >= 0;
  }
  if (ok) {
    m->videoIndex = av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    ok = m->videoIndex >= 0;
  }
  if (ok) {
    AVStream* vs = m->format->streams[m->videoIndex];
    if (vs->codecpar->width <= 0 || vs->codecpar->height <= 0) {
      why = "its frames have no size";
      ok = false;
    } else if (!(m->video = OpenDecoder(vs))) {
      why = "no decoder for its video";
      ok = false;
    }
    // frameMs is one frame's time, rounded, and at least 1: at 15 frames a second, 1000 / 15 gives
    // 67.
    const AVRational rate = av_guess_frame_rate(m->format, vs, nullptr);
    if (rate.num > 0 && rate.den > 0) m->frameMs = std::max<int64_t>(1, av_rescale(1000, rate.den, rate.num));
  }
  if (ok) {
    // The sound stream is optional and is the one related to the video. If its decoder cannot
    // open, sound stays null and the movie is silent.
    m->soundIndex = av_find_best_stream(m->format, AVMEDIA_TYPE_AUDIO, -1, m->videoIndex, nullptr, 0);
    if (m->soundIndex >= 0) m->sound = OpenDecoder(m->format->streams[m->soundIndex]);
    m->packet = av_packet_alloc();
    m->decoded = av_frame_alloc();
    ok = m->packet && m->decoded;
  }
  // The first frame must decode before the movie counts as open.
  while (ok && m->queue.empty() && !m->ended) ReadOne(*m);
  // A queue still empty here means decoding ended before any frame came out.
  if (!ok || m->queue.empty()) {
    if (ok) why = "no frame of its video decodes";
    PlatLoadFailed(gamePath, nullptr, PLAT_LOAD_MALFORMED, why);
    FreeMovie(m);
    return nullptr;
  }
  // A cut-short file is only reported once it has proved it plays.
  if (!cutShort.empty()) PlatDataDamaged(gamePath, nullptr, cutShort.c_str());
  // The size comes from the first decoded frame, not from the stream's header.
  m->width = m->queue.front().frame->width;
  m->height = m->queue.front().frame->height;
  // Its sound goes to a device of its own; none, and it is silent.
  if (m->sound) {
    m->audio = PlatAudioOpen(window);
    if (m->audio) {
      // The device's rate is fixed before the stream exists. Sound decoded while the first frame
      // was awaited was dropped, since no stream existed yet.
      m->outRate = PlatAudioRate();
      m->stream = PlatStreamCreate(m->audio);
    }
  }
  // The client rectangle is read once; centring uses it for the whole movie.
  m->client = PlatWindowClientRect(window);
  bool is565 = true;
  // Frames are packed in the same 16-bit format as the game's shown picture.
  const uint16_t* shown = plat::ShownPicture(&is565);
  m->is565 = is565;
  // Only a centred movie shows the game's picture around it; the window's
  // picture is made when the first frame is composed.
  if (fit != PLAT_MOVIE_STRETCH) {
    const size_t pixels = static_cast<size_t>(kWidth) * kHeight;
    if (shown)
      m->background.assign(shown, shown + pixels);
    else
      m->background.assign(pixels, 0);
  }
  // The clock starts after the first frame has decoded, so that frame, due at 0 ms, is shown by
  // the service call below.
  m->startTick = PlatGetTickCount();
  gMovie = m;
  PlatMovieService();
  return m;
}

void PlatMovieClose(PlatMovie* movie) {
  // Pointers other than the open movie are ignored, so a stale pointer is harmless here.
  if (!movie || movie != gMovie) return;
  gMovie = nullptr;
  FreeMovie(movie);
}

bool PlatMovieSize(PlatMovie* movie, int* width, int* height) {
  if (!movie || movie != gMovie) return false;
  if (width) *width = movie->width;
  if (height) *height = movie->height;
  return true;
}

bool PlatMovieIsOver(PlatMovie* movie) {
  // A pointer that is not the open movie counts as over. Otherwise the service runs first, so the
  // answer is as of now.
  if (!movie || movie != gMovie) return true;
  PlatMovieService();
  return movie->ended && movie->queue.empty() && Elapsed(*movie) >= movie->lastShownMs + movie->frameMs;
}

void PlatMovieWait(PlatMovie* movie, uint32_t maxMs) {
  if (!PlatIsMainThread()) return;
  // Shows what is already due. A change that is due now returns without sleeping; with nothing
  // coming (-1), the wait is the full maxMs.
  plat::PumpEventsNow();  // shows what is due now
  uint32_t ms = maxMs;
  if (movie && movie == gMovie) {
    const int64_t next = NextChangeMs(*movie);
    if (next >= 0) {
      const int64_t in = next - Elapsed(*movie);
      if (in <= 0) return;
      ms = static_cast<uint32_t>(std::min<int64_t>(ms, in));
    }
  }
  plat::WaitForEvents(ms);
}

void PlatMovieService() {
  // Only on the main thread, and never nested.
  if (!gMovie || gInService || !PlatIsMainThread()) return;
  gInService = true;
  PlatMovie& m = *gMovie;
  const int64_t elapsed = Elapsed(m);
  Fill(m, elapsed);
  // The latest frame that is due; those it passed are dropped.
  AVFrame* due = nullptr;
  // Every frame whose time has come is taken off the queue, and only the last of them is shown;
  // lastShownMs follows it, so the end of the movie is timed from it.
  while (!m.queue.empty() && m.queue.front().ms <= elapsed) {
    av_frame_free(&due);
    due = m.queue.front().frame;
    m.lastShownMs = m.queue.front().ms;
    m.queue.pop_front();
  }
  if (due) {
    if (Compose(m, due))
      plat::ShowMoviePicture(m.picture.data(), m.is565);
    else
      Damaged(m, "a frame cannot be converted");
    av_frame_free(&due);
  }
  gInService = false;
}

// The writer.

struct PlatMovieWriter {
  // want is a copy of the requested format. videoPts counts frames and soundPts counts sample
  // frames, in their codecs' time bases. failed is set by the first failure and stops every later
  // write.
  PlatMovieFormat want{};
  PlatFile* file = nullptr;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* soundStream = nullptr;
  SwsContext* sws = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int64_t videoPts = 0, soundPts = 0;
  bool failed = false;
};

namespace {

// Writes every packet the encoder has ready, rescaled from the codec's time base to the stream's.
// Returns true once the encoder wants more input or has finished, and false on an encode or write
// error.
bool Drain(PlatMovieWriter& w, AVCodecContext* c, AVStream* st) {
  for (;;) {
    const int r = avcodec_receive_packet(c, w.packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    av_packet_rescale_ts(w.packet, c->time_base, st->time_base);
    w.packet->stream_index = st->index;
    if (av_interleaved_write_frame(w.format, w.packet) < 0) return false;
  }
}

// The output context is freed with avformat_free_context, and the avio context separately, since
// it is ours. The file is closed unless the caller has taken it.
void FreeWriter(PlatMovieWriter* w) {
  sws_freeContext(w->sws);
  av_frame_free(&w->frame);
  av_packet_free(&w->packet);
  avcodec_free_context(&w->video);
  avcodec_free_context(&w->sound);
  if (w->format) avformat_free_context(w->format);
  FreeIo(&w->io);
  if (w->file) PlatFileClose(w->file);
  delete w;
}

// setup fills the codec fields before the encoder opens, and the stream's parameters are copied
// from the opened codec. The stream's time base starts as the codec's, and Drain rescales between
// the two.
AVCodecContext* OpenEncoder(AVCodecID id, PlatMovieWriter& w, AVStream** st,
                            void (*setup)(AVCodecContext*, const PlatMovieFormat&)) {
  const AVCodec* codec = avcodec_find_encoder(id);
  if (!codec) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  setup(c, w.want);
  c->thread_count = 1;
  if (w.format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  *st = avformat_new_stream(w.format, nullptr);
  if (!*st || avcodec_open2(c, codec, nullptr) < 0 || avcodec_parameters_from_context((*st)->codecpar, c) < 0) {
    avcodec_free_context(&c);
    return nullptr;
  }
  (*st)->time_base = c->time_base;
  return c;
}

// The pixel format each encoder is fed, which is also the target of the frame conversion.
AVPixelFormat EncoderFormat(PlatMovieCodec codec) {
  switch (codec) {
    case PLAT_MOVIE_MSVIDEO1: return AV_PIX_FMT_RGB555LE;
    case PLAT_MOVIE_CINEPAK: return AV_PIX_FMT_RGB24;
    default: return AV_PIX_FMT_BGR24;
  }
}

}  // namespace

PlatMovieWriter* PlatMovieWriterOpen(const char* gamePath, const PlatMovieFormat& want) {
  // Rejects sizes outside 1..kMaxSide and rates outside 1..1000 frames a second. With sound, it
  // also rejects sample rates outside 100..200000 and channel counts other than 1 or 2.
  if (!gamePath || want.width <= 0 || want.height <= 0 || want.width > kMaxSide || want.height > kMaxSide ||
      want.framesPerSecond <= 0 || want.framesPerSecond > 1000 ||
      (want.sampleRate != 0 &&
       (want.sampleRate < 100 || want.sampleRate > 200000 || want.channels < 1 || want.channels > 2)))
    return nullptr;
  RouteLog();
  auto* w = new PlatMovieWriter;
  w->want = want;
  const AVCodecID id = want.codec == PLAT_MOVIE_MSVIDEO1  ? AV_CODEC_ID_MSVIDEO1
                       : want.codec == PLAT_MOVIE_CINEPAK ? AV_CODEC_ID_CINEPAK
                                                          : AV_CODEC_ID_RAWVIDEO;
  bool ok = (w->file = PlatFileCreate(gamePath)) && (w->io = NewIo(w->file, true)) &&
            avformat_alloc_output_context2(&w->format, nullptr, "avi", nullptr) >= 0 && w->format;
  if (ok) {
    w->format->pb = w->io;
    // The bit-exact flags keep the muxer and encoder from adding anything that varies between
    // runs.
    w->format->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
    w->video = OpenEncoder(id, *w, &w->videoStream, [](AVCodecContext* c, const PlatMovieFormat& s) {
      c->width = s.width;
      c->height = s.height;
      // A time base of one frame makes each frame's pts its index, and gop_size gives one key
      // frame a second.
      c->time_base = AVRational{1, s.framesPerSecond};
      c->framerate = AVRational{s.framesPerSecond, 1};
      c->pix_fmt = EncoderFormat(s.codec);
      c->gop_size = s.framesPerSecond;
      c->flags |= AV_CODEC_FLAG_BITEXACT;
    });
    ok = w->video != nullptr;
  }
  if (ok && want.sampleRate) {
    w->sound = OpenEncoder(AV_CODEC_ID_PCM_S16LE, *w, &w->soundStream, [](AVCodecContext* c, const PlatMovieFormat& s) {
      c->sample_fmt = AV_SAMPLE_FMT_S16;
      c->sample_rate = s.sampleRate;
      av_channel_layout_default(&c->ch_layout, s.channels);
      // One sample frame per tick, so soundPts counts samples written.
      c->time_base = AVRational{1, s.sampleRate};
    });
    ok = w->sound != nullptr;
  }
  // The header is written only once every stream exists.
  ok = ok && (w->frame = av_frame_alloc()) && (w->packet = av_packet_alloc()) &&
       avformat_write_header(w->format, nullptr) >= 0;
  if (!ok) {
    FreeWriter(w);
    return nullptr;
  }
  return w;
}

bool PlatMovieWriteFrame(PlatMovieWriter* w, const uint8_t* rgb) {
  if (!w || !rgb || w->failed) return false;
  const int width = w->want.width, height = w->want.height;
  // The RGB24 input is converted to the encoder's pixel format by point sampling, into a new
  // buffer for each frame.
  w->sws = sws_getCachedContext(w->sws, width, height, AV_PIX_FMT_RGB24, width, height, w->video->pix_fmt, SWS_POINT,
                                nullptr, nullptr, nullptr);
  av_frame_unref(w->frame);
  w->frame->format = w->video->pix_fmt;
  w->frame->width = width;
  w->frame->height = height;
  const uint8_t* planes[4] = {rgb, nullptr, nullptr, nullptr};
  const int pitches[4] = {width * 3, 0, 0, 0};
  bool ok = w->sws && av_frame_get_buffer(w->frame, 0) >= 0 &&
            sws_scale(w->sws, planes, pitches, 0, height, w->frame->data, w->frame->linesize) == height;
  if (ok) {
    w->frame->pts = w->videoPts++;
    ok = avcodec_send_frame(w->video, w->frame) >= 0 && Drain(*w, w->video, w->videoStream);
  }
  if (!ok) w->failed = true;
  return ok;
}

bool PlatMovieWriteSound(PlatMovieWriter* w, const int16_t* samples, size_t frames) {
  // Null samples are rejected only when frames is non-zero; writing zero frames succeeds and does
  // nothing. The copy takes interleaved 16-bit samples into one plane: frames * channels * 2
  // bytes.
  if (!w || !w->sound || w->failed || (!samples && frames)) return false;
  if (!frames) return true;
  av_frame_unref(w->frame);
  w->frame->format = AV_SAMPLE_FMT_S16;
  w->frame->sample_rate = w->want.sampleRate;
  w->frame->nb_samples = static_cast<int>(frames);
  av_channel_layout_default(&w->frame->ch_layout, w->want.channels);
  bool ok = av_frame_get_buffer(w->frame, 0) >= 0;
  if (ok) {
    std::memcpy(w->frame->data[0], samples, frames * static_cast<size_t>(w->want.channels) * 2);
    w->frame->pts = w->soundPts;
    w->soundPts += static_cast<int64_t>(frames);
    ok = avcodec_send_frame(w->sound, w->frame) >= 0 && Drain(*w, w->sound, w->soundStream);
  }
  if (!ok) w->failed = true;
  return ok;
}

bool PlatMovieWriterClose(PlatMovieWriter* w) {
  if (!w) return false;
  // After an earlier failure, the encoders are not flushed and no trailer is written, and the
  // result is false.
  bool ok = !w->failed;
  if (ok) {
    ok = avcodec_send_frame(w->video, nullptr) >= 0 && Drain(*w, w->video, w->videoStream);
    if (ok && w->sound) ok = avcodec_send_frame(w->sound, nullptr) >= 0 && Drain(*w, w->sound, w->soundStream);
    // The trailer is written even when flushing failed, and both results count.
    ok = av_write_trailer(w->format) >= 0 && ok;
  }
  avio_flush(w->io);
  ok = ok && !w->io->error;
  // The file is taken from the writer before FreeWriter, so that closing it here gives the last
  // result.
  PlatFile* file = w->file;
  w->file = nullptr;
  FreeWriter(w);
  return PlatFileClose(file) && ok;
}
