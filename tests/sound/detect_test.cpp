// SPDX-License-Identifier: MIT
// Card detection against each stand-in card and against none: what is found,
// which ports are probed in which order, and what a machine without a card
// is left with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "music/detect_card.h"
#include "music/player.h"
#include "music/timer_irq.h"
#include "pc/pit.h"
#include "tests/sound/sound_rig.h"

namespace sound_test {
namespace {

using pc::CardKind;
using Env = std::vector<std::pair<std::string, std::string>>;

// Bases of the writes of `value` to base + `offset`, in order, each once.
std::vector<uint16_t> bases_written(const pc::Trace& trace, uint16_t offset, uint8_t value) {
  // The order of first appearance is kept, because the callers compare the result with an ordered
  // list of probes. A sorted container would hide a wrong probe order.
  std::vector<uint16_t> out;
  // The whole capture is scanned, so a write counts whichever part of the start-up made it.
  // Nothing here tells a probe from a later access to the same register.
  for (const std::string& line : trace.lines()) {
    unsigned port = 0, v = 0;
    // Both numbers are read as hexadecimal. A trace line of another kind, such as "int 21
    // ax=0c00", does not give two conversions and is passed over.
    if (std::sscanf(line.c_str(), "outb %x %x", &port, &v) != 2 || v != value) continue;
    // The first test keeps the subtraction below from wrapping under zero. The second keeps only
    // bases that are multiples of 16: with offset 0x103, port 0x343 ends in 3 like the offset and
    // gives base 0x240, while port 0x345 is dropped.
    if (port < offset || (port & 0x0F) != (offset & 0x0F)) continue;
    const uint16_t base = uint16_t(port - offset);
    // System ports share low digits with card registers, so the base must also lie where cards
    // sit. A 1 written to port 0x06, a DMA controller register, would give base 0 in the Sound
    // Blaster search and is dropped here.
    if (base < 0x200 || base > 0x9F0) continue;
    // A base written again later is not listed twice, so the reset made when output starts on a
    // card that was already probed adds nothing. A second visit to the same base is therefore
    // invisible to the tests.
    if (std::find(out.begin(), out.end(), base) == out.end()) out.push_back(base);
  }
  return out;
}

// For a card at 0x240 the write looked for is 0x4C to port 0x343. Only the register select is
// matched, not the data that follows it, so a probe counts whether or not a card answered.
std::vector<uint16_t> gus_probes(const pc::Trace& t) {
  return bases_written(t, 0x103, 0x4C);  // the reset register's select
}
// A DSP reset is a 1 and then a 0 written to base + 6, which is port 0x226 for base 0x220.
// Matching the 1 alone finds the start of each reset and ignores its end.
std::vector<uint16_t> sb_resets(const pc::Trace& t) {
  return bases_written(t, 0x06, 0x01);
}

// One row of the detection table: first the machine to build, then what the player must report and
// which ports it must have tried. The rows are filled by position, so a field moved or inserted
// here shifts the values of every row, and two neighbours of like type, such as irq and dma, would
// swap without a compile error.
struct DetectCase {
  const char* name;
  CardKind card;
  // False leaves the installation's variables in place, as in the first four rows. True puts `env`
  // in their stead, so true with an empty `env` is a machine without ULTRASND and BLASTER, where
  // the hardware has to be probed.
  bool own_env;
  Env env;
  // This goes to the GUS port for a GUS and to the Sound Blaster port for all other kinds,
  // CardKind::None included. It may differ from what the variables claim: one row has ULTRASND
  // naming 0x240 and the card at 0x260.
  uint16_t card_port;  // where the stand-in card sits
  // The lines the card is really wired to, which need not be the ones found. The GUS rows leave
  // them 0, since no expectation on a GUS reads them.
  int irq, dma;
  // Expected.
  uint8_t kind;
  // Compared only with the port field of the card kind that was found. In the rows that expect no
  // card it is a filler.
  uint16_t port;
  // The IRQ and DMA are compared for a Sound Blaster only, but `stereo` is compared in every row.
  // It is 0 just for the plain CardKind::Sb; the rows without a card expect 1.
  uint8_t found_irq, found_dma, stereo;
  // The search stops at the first GUS that answers, so in the GUS rows the last entry is the
  // card's own base. The Sound Blaster rows hold the full list, because the GUS search has to fail
  // before the other card is accepted.
  std::vector<uint16_t> gus_probed;
  // Empty in the GUS rows: once a GUS is found no DSP may be reset at all.
  std::vector<uint16_t> sb_probed;  // DSP resets, the output start's included
};

// These are the codes the player reports, apart from pc::CardKind, which says what hardware the
// simulated machine holds. Several kinds share one code: Sb, SbPro and Sb16 are all expected as
// kSb.
constexpr uint8_t kGus = music::kCardGus;
constexpr uint8_t kSb = music::kCardSb;
constexpr uint8_t kNone = music::kCardNone;
// The bases tried, in this order, when no GUS answers and ULTRASND gives no usable start. A base
// from ULTRASND changes the list: 240 starts the walk at 0x240, while 300 is tried once by itself
// and the walk then begins at 0x220.
const std::vector<uint16_t> kAllGus = {0x220, 0x230, 0x240, 0x250, 0x260};

class Detect : public ::testing::TestWithParam<DetectCase> {};

// Runs one row through player_init alone, with no module loaded, then checks the player's state,
// the port trace, the console and the interrupt controllers. The checks are all EXPECT, so a
// failed one does not skip the shutdown at the end.
TEST_P(Detect, FindsTheCard) {
  const DetectCase& c = GetParam();
  // The port is left out here because the field it belongs in depends on the card. It is set just
  // below, before the rig is built from these options.
  RigOptions o{
      .card = c.card, .own_env = c.own_env, .env = c.env, .sb_irq = c.irq, .sb_dma = c.dma};
  if (c.card == CardKind::Gus)
    o.gus_port = c.card_port;
  else
    o.sb_port = c.card_port;
  SoundRig rig(o);
  // Capture must be on before player_init, which does the probing; without it both probe lists
  // would come out empty. It starts after the rig is built, so the building leaves nothing in the
  // trace.
  rig.m->trace.capture(true);
  music::player_init(*rig.p);
  const music::PlayerState& s = rig.p->music.player;
  const music::CardState& cs = rig.p->music.card;
  EXPECT_EQ(s.card, c.kind);
  EXPECT_EQ(s.stereo, c.stereo);
  // Only the fields of the card found are compared. What the detection leaves in the other card's
  // fields is not fixed by this test.
  if (c.kind == kGus) {
    EXPECT_EQ(cs.gus_port, c.port);
  }
  if (c.kind == kSb) {
    EXPECT_EQ(cs.sb_port, c.port);
    // The expected value is what the player believes, not the wiring. In BlasterLies the card sits
    // on IRQ 5 and DMA 1, but the variable says I7 D3 and 7 and 3 are expected; a card on IRQ 9 is
    // expected as 2.
    EXPECT_EQ(cs.sb_irq, c.found_irq);
    EXPECT_EQ(cs.sb_dma, c.found_dma);
  }
  // Whole lists are compared, so a missing, an extra or a misplaced probe fails. For ULTRASND=300
  // with the card at 0x240 the list has to be 0x300, 0x220, 0x230, 0x240 and end there.
  EXPECT_EQ(gus_probes(rig.m->trace), c.gus_probed);
  EXPECT_EQ(sb_resets(rig.m->trace), c.sb_probed);
  // A card that is found must be found silently: any text on the console fails the row.
  EXPECT_EQ(rig.console, c.kind == kNone ? "Sorry, no sound card detected\r\n" : "");
  // A probe's request on a line nobody listens to is ended by the BIOS: no
  // line stays in service to block the lines after it.
  EXPECT_EQ(rig.m->pic.in_service(0), 0);
  EXPECT_EQ(rig.m->pic.in_service(1), 0);
  // The trace has been read by now, so the writes of the shutdown need not be recorded.
  rig.m->trace.capture(false);
  music::player_shutdown(*rig.p);
}

// Sound Blaster probing starts at 0x210 and stops at the first DSP that answers, so a card at
// 0x220 leaves two entries. The rows with an incomplete or out-of-range BLASTER expect this list
// too, although they say A220: one bad field makes the port be searched for as well, where a
// complete variable leads straight to {0x220}.
const std::vector<uint16_t> kSbUpTo220 = {0x210, 0x220};

// Each row reads name, card, own_env, env, the card's real port, IRQ and DMA, then the expected
// kind, port, IRQ, DMA and stereo, then the two probe lists. Take BlasterDma4IsNotGiven: an SbPro
// sits at 0x220 on IRQ 5 and DMA 3, and BLASTER says A220 I5 D4. DMA 4 is refused, the five GUS
// bases are tried in vain, 0x210 and 0x220 are reset, and the probe must report 5 and 3. In rows
// about refused variables, keep a wired value that differs from the refused one, or the row proves
// nothing.
INSTANTIATE_TEST_SUITE_P(sound_detect, Detect,
                         ::testing::Values(
                             // The installation's variables (the reader's environment).
                             DetectCase{"GusFromUltrasnd",
                                        CardKind::Gus,
                                        false,
                                        {},
                                        0x240,
                                        0,
                                        0,
                                        kGus,
                                        0x240,
                                        0,
                                        0,
                                        1,
                                        {0x240},
                                        {}},
                             DetectCase{"SbFromBlaster",
                                        CardKind::Sb,
                                        false,
                                        {},
                                        0x220,
                                        5,
                                        1,
                                        kSb,
                                        0x220,
                                        5,
                                        1,
                                        0,
                                        kAllGus,
                                        {0x220}},
                             DetectCase{"SbProFromBlaster",
                                        CardKind::SbPro,
                                        false,
                                        {},
                                        0x220,
                                        7,
                                        3,
                                        kSb,
                                        0x220,
                                        7,
                                        3,
                                        1,
                                        kAllGus,
                                        {0x220}},
                             DetectCase{"Sb16FromBlaster",
                                        CardKind::Sb16,
                                        false,
                                        {},
                                        0x240,
                                        10,
                                        0,
                                        kSb,
                                        0x240,
                                        10,
                                        0,
                                        1,
                                        kAllGus,
                                        {0x240}},
                             // A complete BLASTER is trusted, even when it lies.
                             DetectCase{"BlasterLies",
                                        CardKind::Sb16,
                                        true,
                                        {{"BLASTER", "A220 I7 D3 T6"}},
                                        0x220,
                                        5,
                                        1,
                                        kSb,
                                        0x220,
                                        7,
                                        3,
                                        1,
                                        kAllGus,
                                        {0x220}},
                             // Without the variables the hardware is probed.
                             DetectCase{"GusProbedUpTo260",
                                        CardKind::Gus,
                                        true,
                                        {},
                                        0x260,
                                        0,
                                        0,
                                        kGus,
                                        0x260,
                                        0,
                                        0,
                                        1,
                                        kAllGus,
                                        {}},
                             DetectCase{"Ultrasnd240CardAt260",
                                        CardKind::Gus,
                                        true,
                                        {{"ULTRASND", "240,1,1,11,5"}},
                                        0x260,
                                        0,
                                        0,
                                        kGus,
                                        0x260,
                                        0,
                                        0,
                                        1,
                                        {0x240, 0x250, 0x260},
                                        {}},
                             DetectCase{"UltrasndAbove260TriedOnce",
                                        CardKind::Gus,
                                        true,
                                        {{"ULTRASND", "300,1,1,7,5"}},
                                        0x240,
                                        0,
                                        0,
                                        kGus,
                                        0x240,
                                        0,
                                        0,
                                        1,
                                        {0x300, 0x220, 0x230, 0x240},
                                        {}},
                             DetectCase{"UltrasndAbove260NoCard",
                                        CardKind::None,
                                        true,
                                        {{"ULTRASND", "990,1,1,7,5"}},
                                        0x240,
                                        0,
                                        0,
                                        kNone,
                                        0,
                                        0,
                                        0,
                                        1,
                                        {0x990, 0x220, 0x230, 0x240, 0x250, 0x260},
                                        {0x210, 0x220, 0x230, 0x240, 0x250, 0x260, 0x270, 0x280}},
                             DetectCase{"UltrasndWithoutFieldsFromTheList",
                                        CardKind::Gus,
                                        true,
                                        {{"ULTRASND", "240"}},
                                        0x240,
                                        0,
                                        0,
                                        kGus,
                                        0x240,
                                        0,
                                        0,
                                        1,
                                        {0x220, 0x230, 0x240},
                                        {}},
                             DetectCase{"SbVersion201Probed",
                                        CardKind::Sb,
                                        true,
                                        {},
                                        0x220,
                                        7,
                                        3,
                                        kSb,
                                        0x220,
                                        7,
                                        3,
                                        0,
                                        kAllGus,
                                        kSbUpTo220},
                             DetectCase{"SbProProbed",
                                        CardKind::SbPro,
                                        true,
                                        {},
                                        0x220,
                                        5,
                                        1,
                                        kSb,
                                        0x220,
                                        5,
                                        1,
                                        1,
                                        kAllGus,
                                        kSbUpTo220},
                             DetectCase{"SbProbedLastIrqFirstDma",
                                        CardKind::Sb,
                                        true,
                                        {},
                                        0x220,
                                        10,
                                        1,
                                        kSb,
                                        0x220,
                                        10,
                                        1,
                                        0,
                                        kAllGus,
                                        kSbUpTo220},
                             // Out of the PICs' or the DMA controller's range: probed.
                             DetectCase{"BlasterIrq16IsNotGiven",
                                        CardKind::SbPro,
                                        true,
                                        {{"BLASTER", "A220 I16 D1 T4"}},
                                        0x220,
                                        5,
                                        1,
                                        kSb,
                                        0x220,
                                        5,
                                        1,
                                        1,
                                        kAllGus,
                                        kSbUpTo220},
                             // Out of the PICs' or the DMA controller's range: probed.
                             DetectCase{"BlasterIrq17IsNotGiven",
                                        CardKind::SbPro,
                                        true,
                                        {{"BLASTER", "A220 I17 D1 T4"}},
                                        0x220,
                                        7,
                                        3,
                                        kSb,
                                        0x220,
                                        7,
                                        3,
                                        1,
                                        kAllGus,
                                        kSbUpTo220},
                             // Out of the PICs' or the DMA controller's range: probed.
                             DetectCase{"BlasterDma4IsNotGiven",
                                        CardKind::SbPro,
                                        true,
                                        {{"BLASTER", "A220 I5 D4 T4"}},
                                        0x220,
                                        5,
                                        3,
                                        kSb,
                                        0x220,
                                        5,
                                        3,
                                        1,
                                        kAllGus,
                                        kSbUpTo220},
                             // Out of the PICs' or the DMA controller's range: probed.
                             DetectCase{"BlasterDma9IsNotGiven",
                                        CardKind::SbPro,
                                        true,
                                        {{"BLASTER", "A220 I7 D9 T4"}},
                                        0x220,
                                        7,
                                        0,
                                        kSb,
                                        0x220,
                                        7,
                                        0,
                                        1,
                                        kAllGus,
                                        kSbUpTo220},
                             DetectCase{"BlasterWithoutIrqProbed",
                                        CardKind::SbPro,
                                        true,
                                        {{"BLASTER", "A220 D1 T4"}},
                                        0x220,
                                        7,
                                        0,
                                        kSb,
                                        0x220,
                                        7,
                                        0,
                                        1,
                                        kAllGus,
                                        kSbUpTo220},
                             DetectCase{"Sb16MixerNamesIrqAndDma",
                                        CardKind::Sb16,
                                        true,
                                        {},
                                        0x240,
                                        10,
                                        3,
                                        kSb,
                                        0x240,
                                        10,
                                        3,
                                        1,
                                        kAllGus,
                                        {0x210, 0x220, 0x230, 0x240}},
                             DetectCase{"Sb16MixerIrq2Dma0",
                                        CardKind::Sb16,
                                        true,
                                        {},
                                        0x220,
                                        2,
                                        0,
                                        kSb,
                                        0x220,
                                        2,
                                        0,
                                        1,
                                        kAllGus,
                                        kSbUpTo220},
                             // No IRQ named: the probe of 7 and 5 finds nothing, 2 answers.
                             DetectCase{"SbProbedIrq2",
                                        CardKind::Sb,
                                        true,
                                        {},
                                        0x220,
                                        2,
                                        1,
                                        kSb,
                                        0x220,
                                        2,
                                        1,
                                        0,
                                        kAllGus,
                                        kSbUpTo220},
                             // A card on IRQ 9 is on the bus's IRQ 2 line: the probe of 2
                             // hears it through the BIOS's redirect to INT 0Ah.
                             DetectCase{"SbProbedIrq9",
                                        CardKind::Sb,
                                        true,
                                        {},
                                        0x220,
                                        9,
                                        1,
                                        kSb,
                                        0x220,
                                        2,
                                        1,
                                        0,
                                        kAllGus,
                                        kSbUpTo220},
                             // The mixer names lines 2 and 9 alike, by the same bit.
                             DetectCase{"Sb16MixerIrq9",
                                        CardKind::Sb16,
                                        true,
                                        {},
                                        0x220,
                                        9,
                                        1,
                                        kSb,
                                        0x220,
                                        2,
                                        1,
                                        1,
                                        kAllGus,
                                        kSbUpTo220},
                             DetectCase{"NoCard",
                                        CardKind::None,
                                        true,
                                        {},
                                        0x220,
                                        5,
                                        1,
                                        kNone,
                                        0,
                                        0,
                                        0,
                                        1,
                                        kAllGus,
                                        {0x210, 0x220, 0x230, 0x240, 0x250, 0x260, 0x270, 0x280}}),
                         CaseName());

// Without a card nothing is installed and no card is touched by the stop;
// the timer is put back to the standard rate (here after a fast one).
TEST(sound_detect, NoCardInstallsNothingAndPutsTheTimerBack) {
  SoundRig rig({.card = CardKind::None, .own_env = true});
  // The timer is made fast first, so that the stop has something to undo. On a machine already at
  // the standard rate the check of pit0 below would pass even if the stop did nothing.
  music::timer_start(*rig.p, 125);
  // A divisor of 372 gives about 1193182 / 372 = 3207 interrupts a second. It is an ASSERT because
  // the rest of the test means little if the timer is not fast.
  ASSERT_EQ(rig.m->pit().divisor(0), 372u);
  // Taken after timer_start, so the fast timer belongs to the state that the failed start must
  // leave alone.
  const SoundRig::MachineSnapshot before = rig.snapshot();
  // The smallest song that can be played: one channel, one pattern and an order list that names
  // it. With a module in place, the card is the one thing the start lacks.
  s3m::Module m;
  m.channels = s3m::Module::default_channels(1);
  m.patterns.resize(1);
  m.orders = {0};
  rig.put_module(m);
  rig.start();
  EXPECT_EQ(rig.console, "Sorry, no sound card detected\r\n");
  // The whole snapshot must match, so the start may not change the timer either. Going back to the
  // standard rate is the work of the stop.
  EXPECT_EQ(rig.snapshot(), before) << "installed something";
  EXPECT_EQ(rig.p->music.player.playing, 0);
  rig.stop();
  // From here the fields are compared one by one, because the timer is now meant to differ from
  // `before` while the vectors and the interrupt masks are not.
  const SoundRig::MachineSnapshot after = rig.snapshot();
  EXPECT_EQ(after.vectors, before.vectors);
  EXPECT_EQ(after.master_mask, before.master_mask);
  EXPECT_EQ(after.slave_mask, before.slave_mask);
  // 65536 is the largest divisor, loaded into the chip as 0, and gives the standard 18.2 ticks a
  // second.
  EXPECT_EQ(after.pit0, 65536u);
  // Channel 2 drives the PC speaker. The stop must leave it with this divisor, 1331 in decimal,
  // and in mode 3, the square wave.
  EXPECT_EQ(after.pit2, 0x0533u);
  EXPECT_EQ(after.pit2_mode, 3);
  // Every start repeats the detection and the message.
  rig.start();
  // The console text adds up over the test and is not cleared between starts, so the second start
  // shows as a second copy of the message.
  EXPECT_EQ(rig.console, "Sorry, no sound card detected\r\nSorry, no sound card detected\r\n");
}

// wait_ticks ends on its own when the tick count stands still.
TEST(sound_detect, WaitTicksIsBoundedWithoutATimer) {
  SoundRig rig({.card = CardKind::None, .own_env = true});
  rig.m->set_vector(0x08, pc::FarPtr{0xF000, 0xFFF0});  // no routine: the count stands still
  // Time is read from the simulated machine's clock, so the limit below does not depend on how
  // fast the host runs the test.
  const pc::Nanos start = rig.m->now();
  music::wait_ticks(*rig.p);
  // With the count frozen, a wait that watched only the count would never return and the test
  // would hang. The limit is two seconds of machine time.
  EXPECT_LE(rig.m->now() - start, 2 * pc::kSecond);
}

// At the standard rate a tick lasts about 54.9 ms. The wait may begin anywhere inside a tick, so
// the first change comes after 0 to 54.9 ms and the next two add 109.9 ms, which makes 109.9 to
// 164.8 ms in all.
TEST(sound_detect, WaitTicksWaitsForThreeTickChanges) {
  SoundRig rig({.card = CardKind::None, .own_env = true});
  const pc::Nanos start = rig.m->now();
  music::wait_ticks(*rig.p);
  const pc::Nanos waited = rig.m->now() - start;
  // The limits of 100 and 170 ms enclose that span with a few milliseconds to spare on each side.
  // A change in the number of ticks waited for needs new limits here.
  EXPECT_GE(waited, 100 * pc::kMilli);
  EXPECT_LE(waited, 170 * pc::kMilli);
}

}  // namespace
}  // namespace sound_test
