#pragma once
// CompactList: a growable array that takes one pointer where it is kept. Its count and
// capacity live in the heap block in front of the elements, so an empty list that never
// held anything is a null pointer and costs no allocation. Meant for the many small lists
// that are mostly empty (the lists of a level's squares); the operations are the subset of
// std::vector's that such lists need, with the same meaning. Iterators are plain pointers
// and, as with std::vector, an insertion may move every element.
//
// Emptying a list by erasing keeps its block for the next insertion (a square that objects
// walk over would otherwise allocate on every step); clear() frees it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

template <typename T>
class CompactList {
public:
    using value_type = T;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    CompactList() = default;
    ~CompactList() { clear(); }
    CompactList(const CompactList&) = delete;
    CompactList& operator=(const CompactList&) = delete;
    CompactList(CompactList&& other) noexcept : items_(other.items_) { other.items_ = nullptr; }
    CompactList& operator=(CompactList&& other) noexcept {
        if (this != &other) {
            clear();
            items_ = other.items_;
            other.items_ = nullptr;
        }
        return *this;
    }

    // Replaces the elements with the given ones.
    CompactList& operator=(std::initializer_list<T> values) {
        clear();
        for (const T& v : values) push_back(v);
        return *this;
    }

    size_t size() const { return items_ != nullptr ? HeaderOf(items_)->count : 0; }
    bool empty() const { return size() == 0; }
    size_t capacity() const { return items_ != nullptr ? HeaderOf(items_)->capacity : 0; }

    T* data() { return items_; }
    const T* data() const { return items_; }
    iterator begin() { return items_; }
    iterator end() { return items_ + size(); }
    const_iterator begin() const { return items_; }
    const_iterator end() const { return items_ + size(); }
    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }
    T& front() { return items_[0]; }
    const T& front() const { return items_[0]; }
    T& back() { return items_[size() - 1]; }
    const T& back() const { return items_[size() - 1]; }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <typename... Args>
    T& emplace_back(Args&&... args) {
        const size_t n = size();
        if (n == capacity()) {
            // Built aside first: the argument may be an element of this list.
            T value(std::forward<Args>(args)...);
            Grow(n + 1);
            new (items_ + n) T(std::move(value));
        } else {
            new (items_ + n) T(std::forward<Args>(args)...);
        }
        HeaderOf(items_)->count = static_cast<uint32_t>(n + 1);
        return items_[n];
    }

    // Inserts value before pos; returns the new element.
    iterator insert(const_iterator pos, T value) {
        const size_t at = static_cast<size_t>(pos - items_);
        const size_t n = size();
        emplace_back(std::move(value));
        for (size_t i = n; i > at; --i) std::swap(items_[i], items_[i - 1]);
        return items_ + at;
    }

    // Erases [first, last); returns the element that follows them.
    iterator erase(const_iterator first, const_iterator last) {
        const size_t from = static_cast<size_t>(first - items_);
        const size_t to = static_cast<size_t>(last - items_);
        if (from == to) return items_ + from;
        const size_t n = size();
        for (size_t i = to; i < n; ++i) items_[from + (i - to)] = std::move(items_[i]);
        for (size_t i = n - (to - from); i < n; ++i) items_[i].~T();
        HeaderOf(items_)->count = static_cast<uint32_t>(n - (to - from));
        return items_ + from;
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }

    // Destroys the elements and frees the block.
    void clear() {
        if (items_ == nullptr) return;
        const size_t n = size();
        for (size_t i = 0; i < n; ++i) items_[i].~T();
        ::operator delete(HeaderOf(items_));
        items_ = nullptr;
    }

    void swap(CompactList& other) noexcept { std::swap(items_, other.items_); }

    // A copy as a std::vector, for a caller that walks a snapshot while the list changes. Only
    // ever asked for by name: a list never turns into a vector (and a copy) unseen.
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

private:
    struct Header {
        uint32_t count;
        uint32_t capacity;
    };
    static_assert(alignof(T) <= sizeof(Header), "elements must be aligned just after the header");

    static Header* HeaderOf(T* items) { return reinterpret_cast<Header*>(items) - 1; }
    static const Header* HeaderOf(const T* items) { return reinterpret_cast<const Header*>(items) - 1; }

    void Grow(size_t wanted) {
        size_t cap = capacity() == 0 ? 2 : capacity() * 2;
        if (cap < wanted) cap = wanted;
        void* block = ::operator new(sizeof(Header) + cap * sizeof(T));
        Header* header = static_cast<Header*>(block);
        T* fresh = reinterpret_cast<T*>(header + 1);
        const size_t n = size();
        for (size_t i = 0; i < n; ++i) {
            new (fresh + i) T(std::move(items_[i]));
            items_[i].~T();
        }
        if (items_ != nullptr) ::operator delete(HeaderOf(items_));
        header->count = static_cast<uint32_t>(n);
        header->capacity = static_cast<uint32_t>(cap);
        items_ = fresh;
    }

    T* items_ = nullptr;  // the first element, just after the block's header; null for none
};

template <typename T>
bool operator==(const CompactList<T>& a, const CompactList<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i])) return false;
    }
    return true;
}
template <typename T>
bool operator==(const CompactList<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i])) return false;
    }
    return true;
}
template <typename T>
bool operator==(const std::vector<T>& a, const CompactList<T>& b) { return b == a; }
template <typename T>
bool operator!=(const CompactList<T>& a, const CompactList<T>& b) { return !(a == b); }
template <typename T>
bool operator!=(const CompactList<T>& a, const std::vector<T>& b) { return !(a == b); }
template <typename T>
bool operator!=(const std::vector<T>& a, const CompactList<T>& b) { return !(b == a); }
