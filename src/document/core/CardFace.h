// One face of the card: its objects in paint order (slots 1..10000, slot 10001 exists but is
// never used) and its background picture, with the one way to walk the objects in use.
#pragma once

#include "Pictora.h"
#include "document/core/Tobs.h"

#include <QString>

#include <array>
#include <memory>

class CardDocument;

inline constexpr int kMaxObjects = 10000;
inline constexpr int kObjectSlots = 10001;

// The objects in use (any kind above KindFree) of a face, as (slot, object) pairs, either in
// paint order (back to front) or front to back, as hit tests need them:
//     for (auto [slot, obj] : face.Objects()) ...
template <class Face, class Object>
class ObjectWalk {
public:
    struct Entry {
        int slot;
        Object &obj;
    };
    class Iterator {
    public:
        Iterator(Face *face, int slot, int step) : face_(face), slot_(slot), step_(step) { SkipFree(); }
        Entry operator*() const { return Entry{slot_, face_->Obj(slot_)}; }
        Iterator &operator++()
        {
            slot_ += step_;
            SkipFree();
            return *this;
        }
        bool operator!=(const Iterator &other) const { return slot_ != other.slot_; }
        bool operator==(const Iterator &other) const { return slot_ == other.slot_; }

    private:
        void SkipFree()
        {
            while (slot_ >= 1 && slot_ <= kMaxObjects && face_->Obj(slot_).Kind <= KindFree) slot_ += step_;
        }
        Face *face_;
        int slot_;
        int step_;
    };
    ObjectWalk(Face *face, bool frontFirst) : face_(face), frontFirst_(frontFirst) {}
    Iterator begin() const { return frontFirst_ ? Iterator(face_, kMaxObjects, -1) : Iterator(face_, 1, 1); }
    Iterator end() const { return frontFirst_ ? Iterator(face_, 0, -1) : Iterator(face_, kMaxObjects + 1, 1); }

private:
    Face *face_;
    bool frontFirst_;
};

class CardFace {
public:
    explicit CardFace(const CardDocument *owner);
    ~CardFace();
    CardFace(const CardFace &) = delete;
    CardFace &operator=(const CardFace &) = delete;

    Tobs &Obj(int slot) { return *obs_[size_t(slot)]; }
    const Tobs &Obj(int slot) const { return *obs_[size_t(slot)]; }

    ObjectWalk<CardFace, Tobs> Objects() { return {this, false}; }
    ObjectWalk<const CardFace, const Tobs> Objects() const { return {this, false}; }
    ObjectWalk<CardFace, Tobs> ObjectsFrontFirst() { return {this, true}; }
    ObjectWalk<const CardFace, const Tobs> ObjectsFrontFirst() const { return {this, true}; }

    int32_t BkMode = -1; // -1 = no background
    DibRecord BkDib{};
    QString BkFile;

    // Exchanges what two slots hold ("Nach vorne", "Nach hinten"): the objects keep their
    // fields and pictures, only their place in the paint order changes.
    void SwapSlots(int a, int b);
    // Every slot free (pictures released, shadow offsets 5) and no background.
    void Clear();
    // No slot 1..10000 holds an object.
    bool IsEmpty() const;
    // Lowest free slot, 0 when all 10000 are used.
    int FreeSlot() const;
    void ReleaseBackground();

private:
    // obs_[1..10001]; obs_[0] is unused. Entries are exchanged but never created or destroyed
    // while the face lives.
    std::array<std::unique_ptr<Tobs>, kObjectSlots + 1> obs_;
};
