#include "platform/DataSet.h"

// The meta-object of the common base lives with it, so that users of one kind of
// dataset do not link the others.
#include "moc_DataSet.cpp"
