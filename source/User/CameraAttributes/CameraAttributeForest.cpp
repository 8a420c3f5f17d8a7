/*
 * Keeps attributes as vertices of a Boost graph, with labelled edges from parent to child and a
 * separate list of roots. Vertices are plain positions: new ones go at the end, and a deletion
 * lowers every higher number, so numbers held across a deletion may be stale. Connect moves a root
 * below a parent, which gives each child one parent.
 */
#include "User/CameraAttributes/CameraAttributeForest.h"

#include "Shared/Allocation.h"

#include <algorithm>

namespace zkvora {

using Vertex = CameraAttributeForest::Vertex;

bool CameraAttributeForest::IsRoot(Vertex vertex) const
{
    return std::find(roots_.rbegin(), roots_.rend(), vertex) != roots_.rend();
}

// Breadth first, with the result doubling as the queue. The loop uses an index because appending
// may move the elements.
std::vector<Vertex> CameraAttributeForest::GetSubtree(Vertex top) const
{
    std::vector<Vertex> subtree{top};
    for (size_t next = 0; next < subtree.size(); ++next) {
        const auto [first, last] = boost::adjacent_vertices(subtree[next], graph_);
        std::copy(first, last, std::back_inserter(subtree));
    }
    return subtree;
}

// The caller must still make the vertex a root or connect it.
Vertex CameraAttributeForest::AddVertex(std::unique_ptr<CameraActionList> attribute)
{
    const Vertex vertex = boost::add_vertex(graph_);
    graph_[vertex].attribute = std::move(attribute);
    return vertex;
}

Vertex CameraAttributeForest::AddRoot(std::unique_ptr<CameraActionList> attribute)
{
    // Room is made before the graph grows, so the later append cannot fail and leave a vertex
    // outside the roots. The requests run 1, 3, 7.
    if (roots_.size() == roots_.capacity())
        roots_.reserve(2 * roots_.size() + 1);
    return roots_.emplace_back(AddVertex(std::move(attribute)));
}

std::optional<Vertex> CameraAttributeForest::AddCopy(const CameraAttributeForest& source, Vertex top,
                                                     VORAAcqUnit* unit, Status& status)
{
    const Vertex copy = GetSize();
    CatchOutOfMemory(status, [&] {
        CopySubtree(source, top, unit, status);
        if (!IsError(status))
            roots_.push_back(copy);
    });
    if (!IsError(status))
        return copy;
    // Undoes a partial copy from the end: if 5 vertices grew to 7, it deletes 6, then 5, and
    // renumbers nothing older.
    while (GetSize() > copy)
        DeleteVertex(GetSize() - 1);
    return std::nullopt;
}

void CameraAttributeForest::CopySubtree(const CameraAttributeForest& source, Vertex top, VORAAcqUnit* unit,
                                        Status& status)
{
    std::unique_ptr<CameraActionList> attribute = source[top].Clone(unit, status);
    if (!attribute)
        return;
    const Vertex copy = AddVertex(std::move(attribute));

    // The source may be this forest, whose edges do not stay in place while it grows.
    std::vector<std::pair<Vertex, Link>> children;
    for (const auto& edge : boost::make_iterator_range(boost::out_edges(top, source.graph_)))
        children.emplace_back(boost::target(edge, source.graph_), source.graph_[edge]);

    for (const auto& [child, link] : children) {
        // The next vertex added takes this number, so it is known before the recursion.
        const Vertex childCopy = GetSize();
        CopySubtree(source, child, unit, status);
        if (IsError(status))
            return;
        boost::add_edge(copy, childCopy, link, graph_);
    }
}

void CameraAttributeForest::Connect(Vertex parent, Vertex child, const std::string& label)
{
    boost::add_edge(parent, child, Link{label}, graph_);
    // The child must be a root. The base of a reverse iterator lies one past the match, hence the
    // step back.
    roots_.erase(std::prev(std::find(roots_.rbegin(), roots_.rend(), child).base()));
}

void CameraAttributeForest::Relabel(Vertex parent, std::string_view label, std::string_view newLabel)
{
    // Every copy is made before the first label changes, so that the children move together or not at all.
    std::vector<std::pair<std::string*, std::string>> changes;
    for (const auto& edge : boost::make_iterator_range(boost::out_edges(parent, graph_))) {
        if (EqualsIgnoringCase(graph_[edge].label, label))
            changes.emplace_back(&graph_[edge].label, newLabel);
    }
    for (auto& [target, text] : changes)
        target->swap(text);
}

void CameraAttributeForest::DeleteSubtree(Vertex top)
{
    // From the highest number down, so that no deletion renumbers a vertex that is still to go.
    std::vector<Vertex> subtree = GetSubtree(top);
    std::ranges::sort(subtree, std::greater<>());
    for (Vertex vertex : subtree)
        DeleteVertex(vertex);
}

void CameraAttributeForest::DeleteVertex(Vertex vertex)
{
    // Boost requires the edges to go before the vertex.
    boost::clear_vertex(vertex, graph_);
    boost::remove_vertex(vertex, graph_);
    std::erase(roots_, vertex);
    // Deleting 3 turns roots 1, 3, 6 into 1, 5.
    for (Vertex& root : roots_) {
        if (root > vertex)
            --root;
    }
}

void CameraAttributeForest::Clear()
{
    graph_.clear();
    roots_.clear();
}

} // namespace zkvora
