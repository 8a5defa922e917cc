// HbTypeTree: the tree of the object types that the module serves. Its nodes answer the host's
// questions about a type and create the type's elements; the root finds a node by its key.
#pragma once

#include <Hostbridge/shelves/HbRelations.h>
#include <Hostbridge/tables/NamedTableElement.h>

#include <com/Bstr.h>

#include <map>
#include <memory>
#include <string>

// The value that the tree gives the nodes it creates.
inline constexpr DWORD kHbTypeNodeValue = 0x80000001;
// The key and type code of the group node of the station types.
inline constexpr LONG kHbStationGroupKey = 9;

class HbTypeNode : public RelTarget
{
public:
    HbTypeNode() = default;
    const char* ClassName() const override { return "HbTypeNode"; }

    // The node's own answers.
    virtual LONG FormatStringId() const { return -1; }
    // The format of default names (the text of FormatStringId).
    virtual std::string DefaultNameFormat() const { return std::string(); }
    virtual LONG IconId() const { return -1; }
    virtual LONG TypeCode() const { return 0; }
    virtual LONG TableKind() const { return 0; }
    virtual std::string Name() const { return std::string(); }
    // A text query the node does not answer: the host string becomes ";" and 39 is reported
    // with the query as insert.
    virtual LONG TextQuery(LONG query, BSTR* text);
    // A new element of the node's class, none for a node without factory.
    virtual std::unique_ptr<NamedTableElement> Factory() const { return nullptr; }
    // A new element of the type, named by name when it is not empty; none without factory.
    virtual std::unique_ptr<NamedTableElement> CreateElement(const std::string& name);
    // A new, empty node of the same class.
    virtual std::unique_ptr<HbTypeNode> CreateSame() const { return std::make_unique<HbTypeNode>(); }

    // Children: the node takes the child over; 1 when the aggregation accepted it.
    LONG AddChild(std::unique_ptr<HbTypeNode> child);
    HbTypeNode* FirstChild();
    HbTypeNode* ChildAt(LONG index) const;
    LONG ChildCount() const { return m_children.Count(); }
    // The first child whose name equals the text.
    HbTypeNode* FindChildByName(const std::string& name) const;
    // A node of the same class with clones of the children and the value.
    std::unique_ptr<HbTypeNode> CloneNode() const;
    void CopyChildrenFrom(const HbTypeNode& other);

    DWORD GetValue() const { return m_value; }
    void SetValue(DWORD value) { m_value = value; }

    // The format applied to the node's name and a counter from 1; for a class with unique
    // names the first that no other live element of the element's table carries.
    std::string DefaultObjectName(const NamedTableElement& element) const;

protected:
    Aggregation_n m_children{this};
    DWORD m_value = 0;
};

// The root: its children and a map from a key to any node of the tree.
class HbTypeRoot final : public HbTypeNode
{
public:
    HbTypeRoot();
    const char* ClassName() const override { return "HbTypeRoot"; }

    void Register(LONG key, HbTypeNode* node) { m_nodes[key] = node; }
    HbTypeNode* Find(LONG key) const;
    const std::map<LONG, HbTypeNode*>& Nodes() const { return m_nodes; }
    // A new element of the node registered under the key, its "ObjectTypeName" set to the
    // node's name; none without such a node.
    std::unique_ptr<NamedTableElement> CreateElementForType(LONG key);

private:
    std::map<LONG, HbTypeNode*> m_nodes;
};

// The module's type tree, created on first use and kept until the module unloads.
HbTypeRoot& HbTypeTreeRoot();

// The group node of the station types: type code 9, no name, no factory. It registers itself
// under key 9 and its three type descriptors under their type ids.
class HbStationGroupNode final : public HbTypeNode
{
public:
    // With a root: creates and registers the descriptors; without: an empty node.
    explicit HbStationGroupNode(HbTypeRoot* root);
    const char* ClassName() const override { return "HbStationGroupNode"; }
    LONG TypeCode() const override { return kHbStationGroupKey; }
    std::unique_ptr<HbTypeNode> CreateSame() const override;
};

// The descriptor of one station type.
class HbStationTypeNode final : public HbTypeNode
{
public:
    explicit HbStationTypeNode(LONG type) : m_type(type) {}
    const char* ClassName() const override { return "HbStationTypeNode"; }
    LONG FormatStringId() const override { return 250; }
    std::string DefaultNameFormat() const override { return "%s(%d)"; }
    LONG IconId() const override;
    LONG TypeCode() const override { return m_type; }
    LONG TableKind() const override { return 0x145300; }
    std::string Name() const override;
    LONG HelpContext() const;
    // The Dv/PC type's verb menu (0x100B) and help file (0x100C); other queries as the base.
    LONG TextQuery(LONG query, BSTR* text) override;
    std::unique_ptr<NamedTableElement> Factory() const override;
    std::unique_ptr<NamedTableElement> CreateElement(const std::string& name) override;
    std::unique_ptr<HbTypeNode> CreateSame() const override { return std::make_unique<HbStationTypeNode>(m_type); }

private:
    LONG m_type;
};
