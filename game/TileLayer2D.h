#pragma once
// A rectangular grid of cells, row-major (column x of row y at width * y + x),
// with an optional wrap in either direction. Reads outside the grid answer
// the default value; writes outside it are ignored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Pippet2
{

template <class T>
class TileLayer2D
{
public:
    TileLayer2D() = default;
    TileLayer2D(const TileLayer2D&) = default;
    TileLayer2D& operator=(const TileLayer2D&) = default;
    TileLayer2D(TileLayer2D&&) noexcept = default;
    TileLayer2D& operator=(TileLayer2D&&) noexcept = default;
    virtual ~TileLayer2D() = default;

    // A grid of width x height cells, each the default value. A size that is
    // not positive in both directions gives an empty 0 x 0 grid.
    virtual void Create(std::int32_t width, std::int32_t height)
    {
        if (width <= 0 || height <= 0)
        {
            width_ = 0;
            height_ = 0;
            cells_.clear();
            cells_.shrink_to_fit();
            return;
        }
        width_ = width;
        height_ = height;
        cells_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), default_);
    }

    virtual void Fill(const T& value) { std::fill(cells_.begin(), cells_.end(), value); }

    virtual void Set(std::int32_t x, std::int32_t y, const T& value)
    {
        if (T* cell = Find(x, y))
            *cell = value;
    }

    // The cell, or a copy of the default value outside the grid (changing
    // that copy changes nothing).
    virtual T& Get(std::int32_t x, std::int32_t y)
    {
        if (T* cell = Find(x, y))
            return *cell;
        scratch_ = default_;
        return scratch_;
    }
    virtual const T& Get(std::int32_t x, std::int32_t y) const
    {
        return const_cast<TileLayer2D*>(this)->Get(x, y);
    }

    // A new size keeping the overlapping block; the new cells get the default
    // value. Sizes that are not positive, or the same as now, change nothing.
    virtual void Resize(std::int32_t width, std::int32_t height)
    {
        if (width <= 0 || height <= 0 || (width == width_ && height == height_))
            return;
        std::vector<T> cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), default_);
        const std::int32_t w = std::min(width, width_);
        const std::int32_t h = std::min(height, height_);
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x)
                cells[static_cast<std::size_t>(y) * width + x] = cells_[static_cast<std::size_t>(y) * width_ + x];
        cells_ = std::move(cells);
        width_ = width;
        height_ = height;
    }

    virtual void SetDefault(const T& value)
    {
        default_ = value;
        scratch_ = value;
    }

    void SetWrap(bool columns, bool rows)
    {
        wrapColumns_ = columns;
        wrapRows_ = rows;
    }

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    const T& Default() const { return default_; }
    bool WrapsColumns() const { return wrapColumns_; }
    bool WrapsRows() const { return wrapRows_; }
    // The cells, row by row; empty for an empty grid.
    T* Data() { return cells_.data(); }
    const T* Data() const { return cells_.data(); }
    std::size_t CellCount() const { return cells_.size(); }

private:
    static std::int32_t Wrap(std::int32_t v, std::int32_t size)
    {
        const std::int32_t r = v % size;
        return r < 0 ? r + size : r;
    }

    T* Find(std::int32_t x, std::int32_t y)
    {
        if (cells_.empty())
            return nullptr;
        if (wrapColumns_)
            x = Wrap(x, width_);
        if (wrapRows_)
            y = Wrap(y, height_);
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return nullptr;
        return &cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }

    T default_{};
    T scratch_{};
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    bool wrapColumns_ = false;
    bool wrapRows_ = false;
    std::vector<T> cells_;
};

} // namespace Pippet2
