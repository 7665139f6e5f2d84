// What the receive fuzz targets share: a socket that hands over the datagram it was given, and
// a program that checks what every receiver relies on: delivered texts are at most 254 bytes,
// all below 0x80.
#pragma once

#include "MessageReceiver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace nkcom::fuzz {

// A datagram one past the read limit, and a little more.
inline constexpr std::size_t OverReadLimit = MaxReadBytes + 7;

// Hands the next datagram over as a socket would: bytes of the input itself, or a run of one
// byte with bit 7 cleared that ends in that byte itself.
class FuzzDatagram : public DatagramSource {
public:
    void Next(const std::uint8_t* bytes, std::size_t size) {
        bytes_ = bytes;
        size_ = size;
    }
    // size is at most OverReadLimit.
    void NextRun(std::size_t size, std::uint8_t last) {
        // Runs of one byte often follow each other; the area is filled again only for another.
        if (last != runLast_ || size != runSize_) {
            std::memset(run_, last & 0x7F, size - 1);
            run_[size - 1] = last;
            runLast_ = last;
            runSize_ = size;
        }
        Next(run_, size);
    }
    const std::uint8_t* Bytes() const { return bytes_; }
    std::size_t Size() const { return size_; }
    long ReceiveDatagram(std::uint8_t* area, std::size_t capacity) override {
        if (size_ > capacity) {
            return -1;
        }
        std::memcpy(area, bytes_, size_);
        return static_cast<long>(size_);
    }

private:
    const std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::uint8_t run_[OverReadLimit];
    std::uint8_t runLast_ = 0;
    std::size_t runSize_ = 0;
};

// The datagrams of an input: each is a length byte and that many bytes. The length byte 255
// stands for a datagram of 1023 bytes (the read limit) and 254 for one of 1030 (over it), a run
// made of the next byte (FuzzDatagram::NextRun). An input ends at its 71st run: 65 runs take a
// buffer past its 65,536-byte limit already, and more would only make the input dearer.
class InputDatagrams {
public:
    InputDatagrams(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return at_ >= size_; }
    // The next byte of the input, or otherwise at its end.
    std::uint8_t NextByte(std::uint8_t otherwise) { return AtEnd() ? otherwise : data_[at_++]; }
    // Makes the next datagram the one that source hands over; false at the end of the input.
    bool Next(FuzzDatagram& source) {
        if (AtEnd()) {
            return false;
        }
        const std::uint8_t length = data_[at_++];
        if (length >= 254) {
            if (++runs_ > MaxRuns) {
                return false;
            }
            source.NextRun(length == 255 ? MaxReadBytes : OverReadLimit, NextByte('a'));
            return true;
        }
        const std::size_t taken = length < size_ - at_ ? length : size_ - at_;
        source.Next(data_ + at_, taken);
        at_ += taken;
        return true;
    }

private:
    static constexpr unsigned MaxRuns = 70;
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    unsigned runs_ = 0;
};

class CheckedDelivery : public MessageDelivery {
public:
    // With recording set, the delivered texts are kept in texts.
    explicit CheckedDelivery(bool recording = false) : recording_(recording) {}
    std::vector<std::string> texts;

    bool DeliverMessage(const char* text) override {
        const std::size_t length = std::strlen(text);
        if (length > MessageLimit - 1) {
            std::abort();
        }
        for (std::size_t i = 0; i < length; ++i) {
            if (static_cast<unsigned char>(text[i]) >= 0x80) {
                std::abort();
            }
        }
        if (recording_) {
            texts.emplace_back(text, length);
        }
        return true;
    }

private:
    bool recording_;
};

} // namespace nkcom::fuzz
