// SPDX-License-Identifier: MIT
#include "tools/compose/instrument_build.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/compose/instrument_params.h"
#include "tools/compose/instrument_synth.h"
#include "tools/compose/sample_shaping.h"
#include "tools/compose/wav_file.h"

namespace compose {

namespace {

// "BEGIN-END" in frames of the file.
std::pair<size_t, size_t> parse_range(const std::string& v, const SourcePos& at) {
  // The first dash divides the range, so in "10-20-30" the second part is "20-30", which fails the
  // digit test.
  const size_t dash = v.find('-');
  auto whole = [&](const std::string& s) {
    // Nine digits at most keep std::stoul within range, since 999999999 fits in 32 bits.
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
      throw ComposeError(at, "a loop is written loop=BEGIN-END (frames of the file)");
    return size_t(std::stoul(s));
  };
  // Without a dash there is nothing to split; the empty string makes whole() throw the same
  // message as any other malformed range.
  if (dash == std::string::npos) whole("");
  return {whole(v.substr(0, dash)), whole(v.substr(dash + 1))};
}

// Reads the whole file, decodes it and takes the file's rate as C2SPD. A loop and a fade exclude
// each other: "fade" is read only when there is no loop, so giving both leaves "fade" unread and
// check_all_used rejects it.
SampleShape wav_sample(InstrumentParams& p, const std::string& base_dir) {
  if (!p.has("file")) throw ComposeError(p.spec().at, "a wav instrument needs file=NAME.wav");
  const std::string name = p.text("file", "");
  const std::filesystem::path path = std::filesystem::path(base_dir) / name;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ComposeError(p.at("file"), "cannot read " + path.string());
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  std::string error;
  auto wav = decode_wav(bytes, error);
  if (!wav) throw ComposeError(p.at("file"), path.string() + ": " + error);
  SampleShape s;
  s.signal = wav->signal;
  s.c2spd = wav->rate;
  if (p.has("loop")) {
    const auto [begin, end] = parse_range(p.text("loop", ""), p.at("loop"));
    // The end is exclusive, so it may equal the number of frames: loop=0-100 is valid for a file
    // of 100 frames.
    if (begin >= end || end > s.signal.size())
      throw ComposeError(p.at("loop"), "the loop must lie inside the file's " +
                                           std::to_string(s.signal.size()) +
                                           " frames, begin before end");
    s.looped = true;
    s.loop_begin = begin;
    s.loop_end = end;
    s.signal.resize(end);  // nothing after the loop is ever played
  } else {
    // Milliseconds become frames: the default 2 ms at 22050 Hz is 44.1, cut to 44, plus 1 makes
    // 45. The extra frame keeps the length above zero even for fade=0.
    fade_tail(s.signal, size_t(p.number("fade", 2, 0, 1000) * s.c2spd / 1000) + 1);
  }
  return s;
}

}  // namespace

// Runs in three stages: the kind's function makes the signal, the parameters common to all kinds
// adjust it, and the result is checked and copied into the sample. One InstrumentParams goes
// through all of them, because it collects the keys that were read.
s3m::Sample make_sample(const InstrumentSpec& spec, const std::string& base_dir) {
  InstrumentParams p(spec);
  SampleShape shape;
  if (spec.kind == "wave")
    shape = synth_wave(p);
  else if (spec.kind == "pad")
    shape = synth_pad(p);
  else if (spec.kind == "pluck")
    shape = synth_pluck(p);
  else if (spec.kind == "drum")
    shape = synth_drum(p);
  else if (spec.kind == "wav")
    shape = wav_sample(p, base_dir);
  else {
    SourcePos kind_at = spec.at;
    throw ComposeError(
        kind_at, "unknown instrument kind '" + spec.kind + "' (wave, pad, pluck, drum or wav)");
  }
  // Synthesised sounds are scaled to a peak; a WAV file keeps its level unless asked.
  if (spec.kind != "wav" || p.has("gain")) normalise(shape.signal, p.number("gain", 0.9, 0.05, 1));
  const double tune = p.number("tune", 0, -24, 24);
  // Tuning is in semitones, twelve to a doubling: tune=12 turns 8363 into 16726.
  double c2spd = shape.c2spd * std::pow(2.0, tune / 12);
  // An explicit c2spd replaces the tuned rate altogether, so tune has no effect beside it.
  if (p.has("c2spd")) c2spd = p.number("c2spd", c2spd, 1000, 65535);
  const int volume = p.integer("volume", 64, 0, 64);
  // Must follow the last read of a parameter; a key read after this point would be reported as
  // unknown.
  p.check_all_used();
  if (shape.signal.size() > kMaxSampleBytes)
    throw ComposeError(spec.at, "the sample has " + std::to_string(shape.signal.size()) +
                                    " bytes; the player takes at most 65535");
  // The limits are tested again on the final rate because tuning or a WAV file's own rate can
  // leave them: 44100 with tune=12 comes to 88200 and is refused.
  if (c2spd < 1000 || c2spd > 65535)
    throw ComposeError(spec.at, "the sample's C2SPD comes to " + std::to_string(long(c2spd)) +
                                    "; it must lie in 1000-65535");
  s3m::Sample s;
  s.name = spec.name;
  s.data = to_unsigned(shape.signal);
  s.looped = shape.looped;
  // Loop bounds are zero for a sample without a loop, whatever the shape holds.
  s.loop_begin = shape.looped ? uint32_t(shape.loop_begin) : 0;
  s.loop_end = shape.looped ? uint32_t(shape.loop_end) : 0;
  s.volume = uint8_t(volume);
  s.c2spd = uint32_t(std::lround(c2spd));
  return s;
}

}  // namespace compose
