#pragma once
// What a progress action drives: a node that shows a percentage (a radial or bar timer).
// Nodes implement it next to Node; the actions find it with dynamic_cast on their target.

namespace engine {

class ProgressTarget {
 public:
  virtual ~ProgressTarget() = default;
  virtual void setPercentage(float percent) = 0;  // 0..100
  virtual float getPercentage() const = 0;
};

}  // namespace engine
