/*
 * Hands out bounded random integers from a test-seeded generator when one is set, else from the
 * system generator; the optional in seeded() switches between them.
 */
#include "platform/Random.h"

#include <QRandomGenerator>

#include <optional>

namespace kvr {

namespace {
std::optional<QRandomGenerator> &seeded()
{
    static std::optional<QRandomGenerator> generator;
    return generator;
}
} // namespace

int randomBelow(int n)
{
    if (n <= 0)
        return 0;
    if (auto &g = seeded())
        return g->bounded(n);
    return QRandomGenerator::system()->bounded(n);
}

void seedRandomForTests(quint32 seed)
{
    seeded().emplace(seed);
}

void useSystemRandom()
{
    seeded().reset();
}

} // namespace kvr
