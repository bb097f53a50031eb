// The production target owns its kinematic map of fission fragments and
// two-body products, but the map itself belongs to the reaction models that
// fill it. The target sees it through this interface; the engine's code that
// includes the map's own header reaches the whole map through the holder.
#pragma once

#include <memory>

// What the target needs of its map: the grid intervals (0 while the map has
// no maps) and the change of the point count.
class TargetProductMap
{
public:
    virtual ~TargetProductMap() = default;
    virtual int Points() const = 0;
    virtual void SetSize(int n) = 0;
};

// Owns one map of type Map (derived from TargetProductMap), made at its first
// use. Every access gives the map, so a target always has one; Map need only
// be complete where the map is used.
template <class Map>
class OwnedProductMap
{
public:
    Map *get() const
    {
        if (!map_) map_.reset(new Map());
        return static_cast<Map *>(map_.get());
    }
    Map *operator->() const { return get(); }
    Map &operator*() const { return *get(); }
    explicit operator bool() const { return true; }
    // A map that holds maps follows the new point count.
    void Resize(int n)
    {
        if (map_ && map_->Points() > 0) map_->SetSize(n);
    }
    // Exchanges the maps of two holders.
    void Swap(OwnedProductMap &other) { map_.swap(other.map_); }

private:
    mutable std::unique_ptr<TargetProductMap> map_;
};
