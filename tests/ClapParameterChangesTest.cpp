// The CLAP wrapper's account of the processor's own parameter changes: what an editor's
// control does (gesture begin, values, gesture end, as JUCE's attachments call them) reaches
// the host in the order it happened, however many gestures come between two flushes; a flush
// the host's list refuses keeps the changes and does not stop the next request for a flush;
// the host's own changes never come back.
#include "plugin/clap/ClapParameters.h"
#include "support/ParameterFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The host's output list: keeps what it accepts, written as "B", "V0.25", "v0.5" (a value
// not to be recorded) and "E", and refuses everything past its room.
class HostList
{
public:
    explicit HostList(size_t roomToUse = 1000) : room(roomToUse) {}

    const clap::OutputEvents* list() const { return &events; }
    std::vector<std::string> taken;

private:
    static bool push(const clap::OutputEvents* list, const clap::EventHeader* event)
    {
        auto& self = *static_cast<HostList*>(list->context);
        if (self.taken.size() >= self.room)
            return false;
        if (event->type == clap::kEventParamGestureBegin)
            self.taken.push_back("B");
        else if (event->type == clap::kEventParamGestureEnd)
            self.taken.push_back("E");
        else if (event->type == clap::kEventParamValue)
        {
            const auto& value = *reinterpret_cast<const clap::ParamValueEvent*>(event);
            const bool recorded = (event->flags & clap::kEventDontRecord) == 0;
            self.taken.push_back((recorded ? "V" : "v") + juce::String(value.value, 2).toStdString());
        }
        return true;
    }

    size_t room;
    clap::OutputEvents events{this, push};
};

class ClapParameterChanges : public testing::Test
{
protected:
    ClapParameterChanges()
    {
        parameters.onFlushWanted = [this] { ++flushRequests; };
    }

    juce::RangedAudioParameter& pan() { return *processor.params.getParameter(ParamId::pan); }

    std::vector<std::string> flush(size_t room = 1000)
    {
        HostList host(room);
        parameters.pushChangesToHost(*host.list());
        return host.taken;
    }

    ParameterOnlyProcessor processor;
    ClapCapabilities capabilities;
    ClapAudioThread audioThread;
    ClapParameters parameters{processor, capabilities, audioThread};
    int flushRequests = 0;
};

using Steps = std::vector<std::string>;

TEST_F(ClapParameterChanges, GesturesReachTheHostInOrder)
{
    struct Case
    {
        const char* what;
        Steps made;     // "B", "E", or a value
        Steps expected; // what the host takes at the next flush
        bool leftOpen;
    };
    const Case cases[] = {
        {"one gesture", {"B", "0.25", "0.5", "E"}, {"B", "V0.50", "E"}, false},
        {"a gesture, and the next begun", {"B", "0.25", "E", "B", "0.75"}, {"B", "V0.25", "E", "B", "V0.75"}, true},
        {"two whole gestures", {"B", "0.25", "E", "B", "0.75", "E"}, {"B", "V0.25", "E", "B", "V0.75", "E"}, false},
        {"a value outside any gesture", {"0.4"}, {"v0.40"}, false},
        {"a gesture, then a value from elsewhere", {"B", "0.2", "E", "0.7"}, {"B", "V0.20", "E", "v0.70"}, false},
        {"a gesture still open", {"B", "0.3"}, {"B", "V0.30"}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const auto& step : c.made)
        {
            if (step == "B")
                pan().beginChangeGesture();
            else if (step == "E")
                pan().endChangeGesture();
            else
                pan().setValueNotifyingHost(std::stof(step));
        }
        EXPECT_EQ(flush(), c.expected);
        // Close what the case left open, so the next case starts afresh.
        if (c.leftOpen)
        {
            pan().endChangeGesture();
            EXPECT_EQ(flush(), Steps{"E"});
        }
        EXPECT_TRUE(flush().empty());
    }
}

TEST_F(ClapParameterChanges, ARefusedFlushKeepsTheChangesAndAsksAgain)
{
    pan().beginChangeGesture();
    pan().setValueNotifyingHost(0.25f);
    pan().endChangeGesture();
    EXPECT_EQ(flushRequests, 1);

    // The host's list takes the begin only.
    EXPECT_EQ(flush(1), Steps{"B"});
    // A change after the refusal asks for a flush again, and nothing is lost.
    pan().beginChangeGesture();
    pan().setValueNotifyingHost(0.75f);
    EXPECT_EQ(flushRequests, 2);
    EXPECT_EQ(flush(), (Steps{"V0.25", "E", "B", "V0.75"}));
    pan().endChangeGesture();
    EXPECT_EQ(flush(), Steps{"E"});
}

TEST_F(ClapParameterChanges, TheHostsOwnChangesDoNotComeBack)
{
    {
        const ClapParameters::HostChangeScope fromHost;
        pan().setValueNotifyingHost(0.1f);
    }
    clap::ParamValueEvent event{};
    event.header = {sizeof(clap::ParamValueEvent), 0, clap::kCoreEventSpace, clap::kEventParamValue, 0};
    event.paramId = ClapParameters::idForText("pan");
    event.value = 0.9;
    EXPECT_TRUE(parameters.applyHostValue(event));
    EXPECT_FLOAT_EQ(pan().getValue(), 0.9f);

    EXPECT_TRUE(flush().empty());
    EXPECT_EQ(flushRequests, 0);
}
} // namespace
