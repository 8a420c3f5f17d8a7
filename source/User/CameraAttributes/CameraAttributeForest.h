#pragma once

#include "Shared/Text.h"
#include "User/CameraAttributes/CameraAttributeString.h"

#include <boost/graph/adjacency_list.hpp>

#include <optional>

namespace zkvora {

/// The shape of a `CameraAttributeList`, which owns it and whose lock guards it: a graph whose vertices own
/// the attributes, and whose edges lead from a list attribute to a child and carry the name of the value
/// under which the child applies. An operation that throws for lack of memory leaves the forest as it was.
class CameraAttributeForest {
public:
    /// An attribute's place in the order of creation. A deletion renumbers the later ones.
    using Vertex = size_t;

    size_t GetSize() const { return boost::num_vertices(graph_); }
    CameraActionList& operator[](Vertex vertex) const { return *graph_[vertex].attribute; }
    /// In the order in which they became roots.
    const std::vector<Vertex>& GetRoots() const { return roots_; }
    bool IsRoot(Vertex vertex) const;
    /// The vertex and all its descendants, under whatever value.
    std::vector<Vertex> GetSubtree(Vertex top) const;

    Vertex AddRoot(std::unique_ptr<CameraActionList> attribute);
    /// Adds a copy of a subtree of `source`, which may be this forest, as a root; nothing on failure.
    std::optional<Vertex> AddCopy(const CameraAttributeForest& source, Vertex top, VORAAcqUnit* unit,
                                  Status& status);
    /// The child is a root, and the parent lies outside its subtree.
    void Connect(Vertex parent, Vertex child, const std::string& label);
    void Relabel(Vertex parent, std::string_view label, std::string_view newLabel);
    void DeleteSubtree(Vertex top);
    void Clear();

    /// Visits the children under that value, in the order in which they were connected.
    template <typename Visit>
    void ForEachChild(Vertex parent, std::string_view label, Visit&& visit) const
    {
        for (const auto& edge : boost::make_iterator_range(boost::out_edges(parent, graph_))) {
            if (EqualsIgnoringCase(graph_[edge].label, label))
                visit(boost::target(edge, graph_));
        }
    }

    /// Visits the active attributes depth first, each before its children. It allocates nothing.
    template <typename Visit>
    void ForEachActive(Visit&& visit) const
    {
        for (Vertex root : roots_)
            VisitActive(root, visit);
    }

private:
    struct Node {
        std::unique_ptr<CameraActionList> attribute;
    };
    struct Link {
        std::string label;
    };
    using Graph = boost::adjacency_list<boost::listS, boost::vecS, boost::directedS, Node, Link>;

    template <typename Visit>
    void VisitActive(Vertex vertex, Visit& visit) const
    {
        visit((*this)[vertex]);
        if (const auto* list = dynamic_cast<const CameraAttributeString*>(&(*this)[vertex]))
            ForEachChild(vertex, list->GetCurrent(), [&](Vertex child) { VisitActive(child, visit); });
    }

    Vertex AddVertex(std::unique_ptr<CameraActionList> attribute);
    void CopySubtree(const CameraAttributeForest& source, Vertex top, VORAAcqUnit* unit, Status& status);
    void DeleteVertex(Vertex vertex);

    Graph graph_;
    std::vector<Vertex> roots_;
};

} // namespace zkvora
