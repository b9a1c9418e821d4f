#pragma once
// The order as the hub answers it: every member of the hub's order classes present, null where
// the stored order does not give it, what the stored order gives unchanged.

#include "Reply.h"

namespace vtq::sim {

// `withGross` false leaves the deprecated order-level `gross` out, as answers that carry only
// productGross/productNet do.
Json orderAnswer(const Json& stored, bool withGross);

}   // namespace vtq::sim
