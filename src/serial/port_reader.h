#pragma once
// The one reader of the serial port. Every chunk it reads goes to exactly one
// consumer: the receive path today, a device link or a download later. It
// polls every 50 ms (`Timer1`, the receive tick) only while bytes arrive or
// the consumer still counts a silence; an idle line costs no wake-ups, because
// the port's data signal starts the tick again.
#include <memory>
#include <string>

#include "platform/clock.h"
#include "serial/comm_port.h"

namespace velko {

class ReceivedBytes {
  public:
    virtual ~ReceivedBytes() = default;
    // One receive tick: what arrived since the last one, empty when nothing did.
    virtual void on_receive_tick(std::string chunk) = 0;
    // True while ticks are wanted even when nothing arrives (a silence is timed).
    virtual bool wants_ticks() const = 0;
    // True while each chunk is wanted as it arrives instead of on the next tick.
    virtual bool wants_each_chunk() const { return false; }
};

class PortReader {
  public:
    static constexpr int kTickMs = 50;

    PortReader(Clock& clock, CommPort& port);
    ~PortReader();
    PortReader(const PortReader&) = delete;
    PortReader& operator=(const PortReader&) = delete;

    // The consumer of every chunk from now on; null drops what arrives. One
    // that still counts a silence gets its ticks again.
    void set_consumer(ReceivedBytes* consumer);
    ReceivedBytes* consumer() const { return consumer_; }
    // The consumer has something to do without new bytes (a silence to time, a
    // hand-over to take): the tick runs until it says it is done.
    void wake();
    // Stops reading for good (the program ends).
    void stop();

    std::unique_ptr<Timer> Timer1;

  private:
    void on_readable();
    void on_tick();
    void deliver(std::string chunk);

    CommPort& port_;
    ReceivedBytes* consumer_ = nullptr;
    bool stopped_ = false;
};

}  // namespace velko
