/*
 * Owns the receive tick and hands every read chunk to the current consumer. A data signal from the
 * port either reads at once, for a consumer that wants each chunk, or starts the tick. Each tick
 * stops the timer once the consumer no longer needs it.
 */
#include "serial/port_reader.h"

#include <utility>

namespace velko {

PortReader::PortReader(Clock& clock, CommPort& port)
    : Timer1(clock.make_timer(kTickMs, [this] { on_tick(); })), port_(port) {
    port_.set_on_readable([this] { on_readable(); });
}

PortReader::~PortReader() {
    // The handler is unhooked so the port never calls into a destroyed reader.
    port_.set_on_readable(nullptr);
}

void PortReader::set_consumer(ReceivedBytes* consumer) {
    consumer_ = consumer;
    if (consumer_ && consumer_->wants_ticks() && !consumer_->wants_each_chunk())
        wake();
}

void PortReader::wake() {
    if (!stopped_)
        Timer1->start();
}

void PortReader::stop() {
    stopped_ = true;
    Timer1->stop();
    port_.set_on_readable(nullptr);
}

void PortReader::on_readable() {
    if (consumer_ && consumer_->wants_each_chunk()) {
        std::string chunk = port_.read_all();
        if (!chunk.empty())
            deliver(std::move(chunk));
        return;
    }
    wake();
}

void PortReader::on_tick() {
    std::string chunk = port_.read_all();
    const bool got_data = !chunk.empty();
    // An empty chunk is delivered too; that tick is how the consumer times a silence.
    deliver(std::move(chunk));
    // A consumer that takes each chunk as it arrives has no use for the tick.
    if (consumer_ && consumer_->wants_each_chunk())
        Timer1->stop();
    else if (!got_data && !(consumer_ && consumer_->wants_ticks()))
        Timer1->stop();
}

void PortReader::deliver(std::string chunk) {
    if (consumer_)
        consumer_->on_receive_tick(std::move(chunk));
}

}  // namespace velko
