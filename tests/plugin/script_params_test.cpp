// Settings in and out of the host's scripting descriptor.
#include <gtest/gtest.h>

#include <vector>

#include "platform/filter_api/filter_api.h"
#include "plugin/parameter_block.h"
#include "tests/plugin/plugin_host.h"

namespace {

using host::DescriptorEntry;
using plugin_test::AttachedHost;

// Fills only the integer slot and zeroes the real one, so a reader that takes the wrong slot sees
// 0.0.
DescriptorEntry IntegerEntry(DescriptorKeyID key, int32 value) {
    return DescriptorEntry{key, kTypeInteger, value, 0.0};
}
// The float counterpart: the integer slot is 0 and only the real slot carries the value.
DescriptorEntry FloatEntry(DescriptorKeyID key, double value) {
    return DescriptorEntry{key, kTypeFloat, 0, value};
}

// Replays the entries in their given order, duplicates and unknown keys included, so a case
// controls exactly what the reader meets; any type other than kTypeInteger goes in as a float.
host::Descriptor DescriptorOf(const std::vector<DescriptorEntry>& entries) {
    host::Descriptor descriptor;
    for (const DescriptorEntry& entry : entries) {
        if (entry.type == kTypeInteger)
            descriptor.PutInteger(entry.key, entry.integer);
        else
            descriptor.PutFloat(entry.key, entry.real);
    }
    return descriptor;
}

// The ten float fields in the descriptor's order, written out here rather than taken from the
// plug-in's table, so that a slip in the table shows.
double ParameterBlock::*const kFloatFields[10] = {
    &ParameterBlock::darkAmount,  &ParameterBlock::darkRadius,  &ParameterBlock::darkThreshold,
    &ParameterBlock::lightAmount, &ParameterBlock::lightRadius, &ParameterBlock::lightThreshold,
    &ParameterBlock::shadows,     &ParameterBlock::midtones,    &ParameterBlock::highlights,
    &ParameterBlock::opacity,
};

// A block whose every field differs from the defaults, so that a field the reader wrongly
// touches shows.
void SetDistinctValues(ParameterBlock* block) {
    // Channel 0 and field i at 10 + i, so darkAmount holds 10 and opacity 19; a field the read
    // leaves alone keeps its index-derived value, which the expected arrays spell out.
    block->channel = 0;
    for (int i = 0; i < 10; ++i)
        block->*kFloatFields[i] = 10.0 + i;
}

struct ReadCase {
    const char* name;
    std::vector<DescriptorEntry> descriptor;
    // Expected channel and float fields after reading (from the distinct values).
    int32 channel;
    // Expected float fields in kFloatFields order, so floats[9] is opacity.
    double floats[10];
};

// Trace of the third case: shadows (index 6) gets 30 then 40, and darkRadius (index 1) gets 1.5,
// while the rest keep 10 + i. In the second case the lowercase key does not match DRAM and leaves
// index 0 at 10.
const ReadCase kReadCases[] = {
    {"only opacity", {FloatEntry(kKeyOpacity, 50.0)}, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 50}},
    {"unknown key skipped",
     {FloatEntry(MakeKey("XXXX"), 1.0), IntegerEntry(kKeyChannel, 2),
      FloatEntry(MakeKey("dram"), 3.0)},
     2,
     {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
    {"any order, later value stays",
     {FloatEntry(kKeyShadows, 30.0), FloatEntry(kKeyDarkRadius, 1.5),
      FloatEntry(kKeyShadows, 40.0)},
     0,
     {10, 1.5, 12, 13, 14, 15, 40, 17, 18, 19}},
    {"values taken without range checks",
     {FloatEntry(kKeyDarkAmount, -500.0), IntegerEntry(kKeyChannel, 99)},
     99,
     {-500, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
};

// Each case gets a fresh host. The distinct values go in after Prepare, and the settings are
// handed over just before Start, so only Start's read can change them.
TEST(ScriptParams, ReadTakesWhatTheDescriptorHolds) {
    for (const ReadCase& c : kReadCases) {
        AttachedHost attached;
        host::FilterHost& filterHost = attached.filterHost;
        filterHost.Call(filterSelectorPrepare);
        SetDistinctValues(ParameterBlockOf(&filterHost.record()));
        plugin_test::HandSettings(filterHost, DescriptorOf(c.descriptor));
        // Opacity 50 and the rest sharpen: the run itself must end well.
        EXPECT_EQ(filterHost.Call(filterSelectorStart), 0) << c.name;
        const ParameterBlock* block = ParameterBlockOf(&filterHost.record());
        EXPECT_EQ(block->channel, c.channel) << c.name;
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(block->*kFloatFields[i], c.floats[i]) << c.name << " field " << i;
        // The reader disposes of the descriptor it read.
        EXPECT_EQ(filterHost.descriptorParameters().descriptor, nullptr) << c.name;
    }
}

// With recordInfo set, Finish must emit the channel as an integer and then the ten floats in
// kFloatFields order, each carrying its 10 + i value, and must leave recordInfo at 0 afterwards.
TEST(ScriptParams, FinishWritesTheElevenKeysInOrder) {
    AttachedHost attached;
    host::FilterHost& filterHost = attached.filterHost;
    filterHost.Call(filterSelectorPrepare);
    SetDistinctValues(ParameterBlockOf(&filterHost.record()));
    filterHost.record().descriptorParameters->recordInfo = 1;
    EXPECT_EQ(filterHost.Call(filterSelectorFinish), 0);
    const std::vector<DescriptorEntry> written = plugin_test::HeldSettings(filterHost).entries();
    ASSERT_EQ(written.size(), 11u);
    EXPECT_EQ(written[0].key, kKeyChannel);
    EXPECT_EQ(written[0].type, kTypeInteger);
    EXPECT_EQ(written[0].integer, 0);
    // Four-character key strings; the fifth byte holds each literal's terminator.
    const char keys[10][5] = {"DRAM", "DRRA", "DRTH", "LIAM", "LIRA",
                              "LITH", "SHAD", "MIDS", "HIGH", "OPCA"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(written[1 + i].key, MakeKey(keys[i])) << keys[i];
        EXPECT_EQ(written[1 + i].type, kTypeFloat);
        EXPECT_EQ(written[1 + i].real, 10.0 + i);
    }
    EXPECT_EQ(filterHost.record().descriptorParameters->recordInfo, 0);
}

// Round trip across two hosts: the descriptor written at Finish is replayed into a fresh run, and
// every field must come back bit-equal. Opacity 0.1, which a double cannot hold exactly, would
// expose any lossy conversion on the way.
TEST(ScriptParams, WhatFinishWritesReadsBackUnchanged) {
    AttachedHost attached;
    host::FilterHost& filterHost = attached.filterHost;
    filterHost.Call(filterSelectorPrepare);
    ParameterBlock* block = ParameterBlockOf(&filterHost.record());
    SetDistinctValues(block);
    block->opacity = 0.1;
    filterHost.Call(filterSelectorFinish);
    // Copied after Finish, so the comparison covers the block as Finish left it.
    const ParameterBlock before = *block;
    // A new host run: defaults, then the written descriptor.
    host::Document document = plugin_test::RandomDocument(5, 4, 3, 8, 2);
    host::FilterHost other(PluginMain);
    const host::Descriptor written = plugin_test::HeldSettings(filterHost);
    EXPECT_EQ(other.Run(document, &written).result, 0);
    const ParameterBlock* after = ParameterBlockOf(&other.record());
    EXPECT_EQ(after->channel, before.channel);
    for (double ParameterBlock::*field : kFloatFields)
        EXPECT_EQ(after->*field, before.*field);
}

TEST(ScriptParams, ACloseErrorStopsTheRunBeforeAnyPixel) {
    host::HostOptions options;
    // The host's reader close fails with -50. Start must pass that code back unchanged and never
    // ask the host to advance to pixels, which the zero advanceStateCalls count confirms.
    options.descriptor.closeReaderError = -50;
    AttachedHost attached(options);
    host::FilterHost& filterHost = attached.filterHost;
    plugin_test::HandSettings(filterHost, DescriptorOf({FloatEntry(kKeyOpacity, 20.0)}));
    EXPECT_EQ(filterHost.Call(filterSelectorStart), -50);
    EXPECT_EQ(filterHost.advanceStateCalls(), 0);
    // The value read before the close stays.
    EXPECT_EQ(ParameterBlockOf(&filterHost.record())->opacity, 20.0);
}

TEST(ScriptParams, ShowDialogFollowsThePlayRequest) {
    // Play requests 0, 1 and 2 with an empty descriptor: only request 1 ends with showDialog at 1,
    // and the other two end with 0.
    for (int16 play : {int16(0), int16(1), int16(2)}) {
        AttachedHost attached;
        host::FilterHost& filterHost = attached.filterHost;
        filterHost.descriptorParameters().playInfo = play;
        filterHost.Call(filterSelectorParameters);
        plugin_test::HandSettings(filterHost, host::Descriptor());
        filterHost.Call(filterSelectorStart);
        EXPECT_EQ(ParameterBlockOf(&filterHost.record())->showDialog, play == 1 ? 1 : 0) << play;
    }
}

TEST(ScriptParams, WithoutScriptingNothingChanges) {
    host::HostOptions options;
    // With no descriptor support offered, Start and Finish still succeed, showDialog ends at 1 and
    // every setting stays as set.
    options.offerDescriptors = false;
    AttachedHost attached(options);
    host::FilterHost& filterHost = attached.filterHost;
    filterHost.Call(filterSelectorParameters);
    SetDistinctValues(ParameterBlockOf(&filterHost.record()));
    const ParameterBlock before = *ParameterBlockOf(&filterHost.record());
    EXPECT_EQ(filterHost.Call(filterSelectorStart), 0);
    EXPECT_EQ(filterHost.Call(filterSelectorFinish), 0);
    const ParameterBlock* after = ParameterBlockOf(&filterHost.record());
    EXPECT_EQ(after->showDialog, 1);
    EXPECT_EQ(after->channel, before.channel);
    for (double ParameterBlock::*field : kFloatFields)
        EXPECT_EQ(after->*field, before.*field);
}

// HostDescriptorAvailable needs a non-null parameter block, both proc tables present and each
// table's count at full size; one fewer read or write proc refuses it.
TEST(ScriptParams, DescriptorAvailability) {
    ReadDescriptorProcs read{};
    read.numReadDescriptorProcs = kReadDescriptorProcsCount;
    WriteDescriptorProcs write{};
    write.numWriteDescriptorProcs = kWriteDescriptorProcsCount;
    DescriptorParameters params{};
    params.readDescriptorProcs = &read;
    params.writeDescriptorProcs = &write;
    EXPECT_TRUE(HostDescriptorAvailable(&params, nullptr));
    EXPECT_FALSE(HostDescriptorAvailable(nullptr, nullptr));
    read.numReadDescriptorProcs = kReadDescriptorProcsCount - 1;
    EXPECT_FALSE(HostDescriptorAvailable(&params, nullptr));
    read.numReadDescriptorProcs = kReadDescriptorProcsCount;
    write.numWriteDescriptorProcs = kWriteDescriptorProcsCount - 1;
    EXPECT_FALSE(HostDescriptorAvailable(&params, nullptr));
    write.numWriteDescriptorProcs = kWriteDescriptorProcsCount;
    // A parameter-block version of 1 is refused, yet the out flag still reports it as newer.
    params.descriptorParametersVersion = 1;
    bool newer = false;
    EXPECT_FALSE(HostDescriptorAvailable(&params, &newer));
    EXPECT_TRUE(newer);
    params.descriptorParametersVersion = 0;
    // Complete tables of a later version still serve; the caller learns they are newer.
    read.readDescriptorProcsVersion = 1;
    write.writeDescriptorProcsVersion = 2;
    newer = false;
    EXPECT_TRUE(HostDescriptorAvailable(&params, &newer));
    EXPECT_TRUE(newer);
    // A missing write table is refused even when the counts and versions would otherwise be
    // accepted; the null out pointer shows the flag is optional.
    params.writeDescriptorProcs = nullptr;
    EXPECT_FALSE(HostDescriptorAvailable(&params, nullptr));
}

TEST(ScriptParams, KeysAreFourCharacterCodes) {
    // Exact integers pin how the four characters pack into a key, so a change in byte order fails
    // here.
    EXPECT_EQ(kKeyChannel, 0x43484E4Cu);
    EXPECT_EQ(kKeyOpacity, 0x4F504341u);
}

}  // namespace
