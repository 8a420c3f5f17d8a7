#pragma once

/// What attributes need of their owners, for code that knows boards and units only by name.
namespace zkvora {

class AttributeMap;
class VORAAcqUnit;
class VORABoard;
struct ConfigurationInfo;
struct ThirdGenCapabilities;

const AttributeMap& AttributesOf(VORABoard& board);
const AttributeMap& AttributesOf(VORAAcqUnit& unit);
const AttributeMap& BoardAttributesOf(VORAAcqUnit& unit);

const ConfigurationInfo& ConfigurationOf(VORABoard& board);

/// Only for a third-generation unit; no other kind has attributes that ask for this.
const ThirdGenCapabilities& CapabilitiesOf(VORAAcqUnit& unit);

} // namespace zkvora
