// The hardware resources of driver services: what each service uses, what a service's set-up
// data offers, and which offers collide with the others.
#pragma once

#include <string>
#include <vector>

enum class ResourceKind
{
    Interrupt,
    Memory,
    InputOutput,
    Dma
};

struct ResourceUse
{
    std::vector<std::string> used[4]; // by the other services, per kind
    std::string current[4];           // the shown service's own, per kind
};

// Walks the services key: each service's "Parameters" give what it uses.
ResourceUse GetUsedResources(const std::string& service);
bool RangesOverlap(unsigned long a1, unsigned long a2, unsigned long b1, unsigned long b2);
bool IsResourceFree(const std::vector<std::string>& used, const std::string& item, ResourceKind kind);

// The entries of one sorted list: "#" marks the current value, "*" a possible conflict.
struct ResourceEntries
{
    std::vector<std::string> entries; // sorted
    int selection = -1;
};
ResourceEntries FillResourceEntries(const std::string& offered, const std::vector<std::string>& used,
                                    const std::string& current, ResourceKind kind);
// The offered values of a kind in the service's "Ndi" key ("IRQConfig" ...); empty when missing.
bool ReadOfferedResources(const std::string& service, ResourceKind kind, std::string* offered);
