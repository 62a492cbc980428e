#pragma once

#include <QByteArray>
#include <cstdint>
#include <random>

// Damages settings files the ways disks, transfers and other writers do:
// flipped bits, truncation, inflated counts and lengths, duplicated and
// unknown pack types, inserted and removed bytes. Half of the files get a
// fresh checksum and byte count, so that the damage reaches the pack walk.
class SetFileMutator {
public:
    explicit SetFileMutator(uint32_t seed) : m_random(seed) {}
    QByteArray mutate(QByteArray file);

private:
    int below(int n) {
        return n <= 0 ? 0 : static_cast<int>(m_random() % static_cast<uint32_t>(n));
    }
    void damage(QByteArray& file);
    static void reseal(QByteArray& file);
    static void setWord(QByteArray& file, qsizetype offset, int value);
    // The offsets where the packs of a well-formed file begin.
    static std::vector<qsizetype> packStarts(const QByteArray& file);

    std::mt19937 m_random;
};
