<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" version="1.0" encoding="UTF-8" indent="no" standalone="yes"/>
  <xsl:template match="*">
    <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
  </xsl:template>
  <xsl:template match="@*|text()|comment()|processing-instruction">
    <xsl:copy-of select="."/>
  </xsl:template>
  <xsl:template match="ROWDATA">
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:for-each select="ROW">
        <xsl:sort select="@NAME" data-type="text"/>
        <xsl:sort select="@AGE" data-type="number"/>
        <xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy>
      </xsl:for-each>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>