#pragma once
// The source of chance of the automatic draw and the lucky spin: the operating
// system's generator, or a seeded one that repeats its sequence for tests.
#include <QtGlobal>

namespace kvr {

// A uniformly distributed integer from 0 to n - 1; 0 when n <= 0.
int randomBelow(int n);
// From now on randomBelow follows a fixed sequence determined by the seed.
void seedRandomForTests(quint32 seed);
// Back to the operating system's generator.
void useSystemRandom();

} // namespace kvr
